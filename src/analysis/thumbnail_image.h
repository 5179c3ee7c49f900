#pragma once

#include <QImage>

// Keeps the first pixel and every scale-th pixel after it, in every scale-th
// row: ceil(width / scale) by ceil(height / scale) pixels.
QImage subsample(const QImage& image, int scale);
