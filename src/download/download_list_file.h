#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "download/download_row.h"
#include "i18n/language.h"

// The download list's file, beside the settings.
inline constexpr char DOWNLOAD_LIST_FILE_NAME[] = "downloads.json";

// The document that keeps the rows not yet done (every row but the saved and the skipped), in
// list order, with what each needs to run again.
QByteArray download_list_document(const std::vector<DownloadRow>& rows);

// The rows of a document, or nothing when it is damaged: not JSON, not of this shape, or a row
// without an address, a selector, a destination or a known state. A row that was running comes
// back queued, to run again.
std::optional<std::vector<DownloadRow>> rows_from_document(const QByteArray& bytes);

struct LoadedDownloadList {
    std::vector<DownloadRow> rows;
    // The name a damaged file was given when it was set aside; empty when none was.
    QString set_aside;
};

// Reads the list file at `path`; a missing file is an empty list. A damaged one is renamed
// "downloads.damaged-<now>.json" in its folder, and the list is empty.
LoadedDownloadList load_download_list(const QString& path, const QDateTime& now);

// The log line, in `language`, that says a damaged list file was set aside under `name`.
QString set_aside_log_line(const QString& name, Language language);
