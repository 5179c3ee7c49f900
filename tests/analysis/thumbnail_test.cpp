#include <gtest/gtest.h>

#include <QColor>

#include "analysis/thumbnail_image.h"
#include "analysis/thumbnail_worker.h"
#include "support/qt_printers.h"

TEST(Thumbnail, OnlyKnownImageFormatsReachTheConverter) {
    struct Case {
        QByteArray head;
        std::optional<QString> demuxer;
    };
    const Case cases[] = {
        {QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), QStringLiteral("jpeg_pipe")},
        {QByteArray("\x89PNG\r\n\x1A\n\0\0", 10), QStringLiteral("png_pipe")},
        {QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), QStringLiteral("webp_pipe")},
        {"GIF89a....", QStringLiteral("gif")},
        {"BM........", QStringLiteral("bmp_pipe")},
        {"#EXTM3U\n#EXTINF:1,\nfile:///etc/passwd\n", std::nullopt},
        {"ffconcat version 1.0\nfile /etc/passwd", std::nullopt},
        {"<html><body>not found</body></html>", std::nullopt},
        {QByteArray("RIFF\x10\0\0\0WAVEfmt ", 16), std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(image_demuxer(c.head), c.demuxer) << c.head.toStdString();
}

TEST(Thumbnail, SubsamplingKeepsEveryScaleThPixelFromTheFirst) {
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 30, y * 40, 7));
    const QImage shrunk = subsample(image, 3);
    ASSERT_EQ(shrunk.size(), QSize(3, 2));
    for (int y = 0; y < shrunk.height(); ++y)
        for (int x = 0; x < shrunk.width(); ++x)
            EXPECT_EQ(shrunk.pixel(x, y), image.pixel(x * 3, y * 3)) << x << ',' << y;
    EXPECT_EQ(subsample(image, 1), image);
}
