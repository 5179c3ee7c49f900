#pragma once

#include <optional>

#include <QString>

// One row of the format catalogue: the representative of the streams that look
// the same to the user.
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
    double tbr = 0;
};
