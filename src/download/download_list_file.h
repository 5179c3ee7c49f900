#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "download/download_row.h"
#include "i18n/language.h"

// The download list's file, beside the settings.
inline constexpr char DOWNLOAD_LIST_FILE_NAME[] = "downloads.json";

// The document that keeps the rows not yet done (every row but the saved and the skipped), in
// list order, with what each needs to run again.
QByteArray download_list_document(const std::vector<DownloadRow>& rows);

// The rows of a document, or nothing when it is damaged: not JSON, not of this shape, or a row
// without an address, a selector, a destination or a known state, with choices that fail their
// checks (see choices_from_json), or with an id or a group that is 0, repeated (ids) or above
// MAX_ROW_ID. A row that was running comes back queued, to
// run again. A row whose destination is not an absolute path or whose file name is not a plain
// name would reach outside its folder: it is left out, its title added to `left_out`.
std::optional<std::vector<DownloadRow>> rows_from_document(const QByteArray& bytes,
                                                           QStringList* left_out = nullptr);

struct LoadedDownloadList {
    std::vector<DownloadRow> rows;
    // The name a damaged file was given when it was set aside; empty when none was.
    QString set_aside;
    // The titles of the rows left out of a file that was read.
    QStringList left_out;
};

// Reads the list file at `path`; a missing file is an empty list. A damaged one is renamed
// "downloads.damaged-<now>.json" in its folder, and the list is empty.
LoadedDownloadList load_download_list(const QString& path, const QDateTime& now);

// The log lines, in `language`, that tell what the load did not bring back: that a damaged list
// file was set aside and under which name, or which rows were left out.
QStringList load_log_lines(const LoadedDownloadList& loaded, Language language);
