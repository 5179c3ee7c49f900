#pragma once

#include <optional>

#include <QString>

// One row of the format list: in the catalogue, the representative of the video
// streams that look the same to the user; after it, one audio-only stream.
struct FormatItem {
    QString format_id;
    qint64 height = 0;
    std::optional<qint64> width;
    // Rounded half to even; 0 also stands for a missing frame rate.
    qint64 fps = 0;
    QString codec;
    QString vcodec;
    // Absent when the engine gave none; "none" means a stream without audio.
    std::optional<QString> acodec;
    QString ext;
    QString dynamic_range;
    // Estimate in bytes, the best audio included when the stream has none; 0 when unknown.
    qint64 size = 0;
    // Kbit/s; for an audio row its audio bit rate when the engine gave no total.
    double tbr = 0;
    // A row that saves the sound alone: no picture, no height, and a download that
    // ends in an M4A file.
    bool audio_only = false;
};
