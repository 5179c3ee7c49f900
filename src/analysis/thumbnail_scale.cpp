#include "analysis/thumbnail_scale.h"

#include <algorithm>

#include <QtGlobal>

int thumbnail_scale(int width, int height) {
    // Wide enough that adding the divisor minus one cannot overflow.
    const qint64 across = (qint64{width} + 379) / 380;
    const qint64 down = (qint64{height} + 219) / 220;
    return static_cast<int>(std::max({qint64{1}, across, down}));
}

int subsampled_length(int length, int scale) {
    return static_cast<int>((qint64{length} + scale - 1) / scale);
}
