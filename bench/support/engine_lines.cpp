#include "support/engine_lines.h"

#include <cstdio>

std::string progress_line(long index, long count) {
    const double percent = 100.0 * static_cast<double>(index + 1) / static_cast<double>(count);
    const long remaining = (count - index) / 1000;
    char line[128];
    const int length = std::snprintf(line, sizeof line,
                                     "[download] %5.1f%% of ~ 812.34MiB at    4.56MiB/s ETA "
                                     "%02ld:%02ld (frag %ld/%ld)",
                                     percent, remaining / 60 % 60, remaining % 60, index / 500 + 1,
                                     count / 500 + 1);
    return std::string(line, static_cast<std::size_t>(length));
}
