#pragma once

#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QString>

// The whole file, or nothing when it is missing or unreadable.
std::optional<QByteArray> read_whole_file(const QString& path);

// What replace_file did: true when the new content is in place; otherwise `failure` holds the
// system's reason.
struct FileReplaced {
    QString failure;

    explicit operator bool() const { return failure.isEmpty(); }
};

// Renames the damaged file `path` to "<stem>.damaged-<now>.json" in its folder, "-2", "-3"…
// added when a file has that name; answers the name it was given, or nothing when it could not
// be renamed.
std::optional<QString> set_aside_damaged(const QString& path, const QString& stem,
                                         const QDateTime& now);

// Writes beside the file, every byte and the flush to the disk checked, and only then moves the
// result into place: any failure (a full disk, a locked or read-only file) leaves the previous
// content exactly as it was and removes what was written beside it. An `owner_only` file is
// readable and writable by its owner alone before anything is written into it; otherwise it
// keeps the permissions the file had.
FileReplaced replace_file(const QString& path, const QByteArray& content, bool owner_only = false);

// A name in `folder` that no file has yet: `stem` and `suffix`, or with "-2", "-3"… between them.
QString free_name(const QDir& folder, const QString& stem, const QString& suffix);
