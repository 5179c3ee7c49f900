#pragma once

#include <QObject>
#include <QTimer>

#include "download/download_list_model.h"
#include "persistence/background_file_writer.h"

// Keeps the list file in step with the list: every change of the list's rows, their order or
// a row's state writes the whole file again. Changes made together, in one pass of the event
// loop (a playlist's rows, a run that ends and the next that starts), make one write; the
// document is made from a copy of the rows and written to disk on the writer's thread.
class DownloadListStore final : public QObject {
    Q_OBJECT

public:
    DownloadListStore(const DownloadListModel& model, const QString& path,
                      QObject* parent = nullptr);

    // Writes at once what has changed and waits until it is on disk: at close.
    void flush();

private:
    void _write();

    const DownloadListModel& model_;
    BackgroundFileWriter writer_;
    QTimer pending_;
};
