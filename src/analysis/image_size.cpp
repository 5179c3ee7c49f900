#include "analysis/image_size.h"

#include <QFile>
#include <QImageReader>

namespace {

quint32 little_endian(const QByteArray& bytes, qsizetype at, qsizetype count) {
    quint32 value = 0;
    for (qsizetype i = count - 1; i >= 0; --i)
        value = value << 8 | static_cast<quint8>(bytes[at + i]);
    return value;
}

// Qt reads WebP only with an extra plugin, so its three header forms are read here: the
// extended canvas, the lossy key frame and the lossless bitstream.
std::optional<QSize> webp_size(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(30);
    if (head.size() < 30 || !head.startsWith("RIFF") || head.mid(8, 4) != "WEBP")
        return std::nullopt;
    const QByteArray chunk = head.mid(12, 4);
    if (chunk == "VP8X")
        return QSize(static_cast<int>(little_endian(head, 24, 3)) + 1,
                     static_cast<int>(little_endian(head, 27, 3)) + 1);
    if (chunk == "VP8 " && head.mid(23, 3) == "\x9D\x01\x2A")
        return QSize(static_cast<int>(little_endian(head, 26, 2) & 0x3FFF),
                     static_cast<int>(little_endian(head, 28, 2) & 0x3FFF));
    if (chunk == "VP8L" && static_cast<quint8>(head[20]) == 0x2F) {
        const quint32 bits = little_endian(head, 21, 4);
        return QSize(static_cast<int>(bits & 0x3FFF) + 1,
                     static_cast<int>((bits >> 14) & 0x3FFF) + 1);
    }
    return std::nullopt;
}

} // namespace

std::optional<QSize> announced_image_size(const QString& path, QStringView demuxer) {
    if (demuxer == u"webp_pipe")
        return webp_size(path);
    QByteArray format;
    if (demuxer == u"jpeg_pipe")
        format = "jpeg";
    else if (demuxer == u"png_pipe")
        format = "png";
    else if (demuxer == u"gif")
        format = "gif";
    else if (demuxer == u"bmp_pipe")
        format = "bmp";
    else
        return std::nullopt;
    // The format is fixed: the reader must not go looking for another one in the bytes.
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

bool thumbnail_size_allowed(QSize size) {
    return !size.isEmpty() && size.width() <= THUMBNAIL_MAX_SIDE &&
           size.height() <= THUMBNAIL_MAX_SIDE &&
           static_cast<qint64>(size.width()) * size.height() <= THUMBNAIL_MAX_PIXELS;
}
