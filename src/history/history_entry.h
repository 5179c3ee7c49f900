#pragma once

#include <QString>

// One saved file as the history keeps it.
struct HistoryEntry {
    // Given by the database; 0 until it is stored.
    qint64 id = 0;
    // When it was saved, in milliseconds since the epoch (UTC).
    qint64 saved_at = 0;
    QString title;
    // The page the file was saved from.
    QString url;
    // The file's absolute path.
    QString path;
    // Its size in bytes when it was saved; -1 when it could not be read.
    qint64 size = -1;
    // What was saved, in the words the download list used ("1080p / avc1", "Sound alone").
    QString saved_as;
    bool audio_only = false;
    // The file was not there when last looked for.
    bool missing = false;
    // The title, the address and the file name, case-folded, which the filter looks in.
    QString haystack;
};

// What the filter compares `entry` by.
QString entry_haystack(const HistoryEntry& entry);
