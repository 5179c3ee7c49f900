#include "analysis/thumbnail_image.h"

QImage subsample(const QImage& image, int scale) {
    if (scale <= 1)
        return image;
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage result((source.width() + scale - 1) / scale, (source.height() + scale - 1) / scale,
                  QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y * scale));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            to[x] = from[static_cast<qsizetype>(x) * scale];
    }
    return result;
}
