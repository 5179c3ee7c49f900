#pragma once

#include <optional>

#include <QSize>
#include <QString>
#include <QStringView>

// The largest thumbnail that is converted and shown. Real thumbnails are a few hundred
// pixels a side; a header that announces more is a broken or hostile image, whose decoding
// would take gigabytes.
inline constexpr int THUMBNAIL_MAX_SIDE = 8192;
inline constexpr qint64 THUMBNAIL_MAX_PIXELS = 50'000'000;

// What loading the converted PNG may allocate, in MiB as QImageReader counts them: the
// largest accepted thumbnail at four bytes a pixel, rounded up.
inline constexpr int THUMBNAIL_ALLOCATION_LIMIT_MB =
    static_cast<int>((THUMBNAIL_MAX_PIXELS * 4 + (1 << 20) - 1) >> 20);

// The picture size that the image at `path` announces in its header, read without decoding
// the picture; `demuxer` names its format as image_demuxer() does. Nothing when the header
// cannot be read.
std::optional<QSize> announced_image_size(const QString& path, QStringView demuxer);

// Whether a thumbnail of this size is converted: neither side over THUMBNAIL_MAX_SIDE, at
// most THUMBNAIL_MAX_PIXELS in all, and not empty.
bool thumbnail_size_allowed(QSize size);
