#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// The whole file, or nothing when it is missing or unreadable.
std::optional<QByteArray> read_whole_file(const QString& path);

// Writes beside the file and moves the result into place, so that a failed
// write leaves the previous content whole. True when the new content is in place. An
// `owner_only` file is readable and writable by its owner alone before anything is written
// into it; otherwise it keeps the permissions the file had.
bool replace_file(const QString& path, const QByteArray& content, bool owner_only = false);
