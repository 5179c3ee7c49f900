#pragma once

#include <string>

#include <QString>

// The engine's progress line number `index` of a download `count` lines long, as the
// engine prints it, without the line break.
std::string progress_line(long index, long count);

inline QString progress_text(long index, long count) {
    return QString::fromStdString(progress_line(index, count));
}
