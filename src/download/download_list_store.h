#pragma once

#include <QObject>
#include <QTimer>

#include "download/download_list_model.h"
#include "i18n/language.h"
#include "persistence/background_file_writer.h"

// Keeps the list file in step with the list: every change of the list's rows, their order or
// a row's state writes the whole file again. Changes made together, in one pass of the event
// loop (a playlist's rows, a run that ends and the next that starts), make one write; the
// document is made from a copy of the rows and written to disk on the writer's thread. A file
// that cannot be written keeps its last content and is tried again until it can be.
class DownloadListStore final : public QObject {
    Q_OBJECT

public:
    DownloadListStore(const DownloadListModel& model, const QString& path,
                      QObject* parent = nullptr);

    // Writes at once what has changed and waits until it is on disk or has failed: at close.
    void flush();

signals:
    // The file could not be written after it last was, for `reason` (the system's words); or,
    // after that, it was written again. Each once per spell, not at every try.
    void cannot_keep(const QString& reason);
    void kept_again();

private:
    void _write();

    const DownloadListModel& model_;
    BackgroundFileWriter writer_;
    QTimer pending_;
};

// The log lines, in `language`, that tell that the list cannot be kept for `reason`, and that it
// is kept again.
QString list_not_kept_log_line(const QString& reason, Language language);
QString list_kept_again_log_line(Language language);
