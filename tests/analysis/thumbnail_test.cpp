#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include "analysis/analysis_messages.h"
#include "analysis/image_size.h"
#include "analysis/thumbnail_image.h"
#include "analysis/thumbnail_worker.h"
#include "support/files.h"
#include "support/memory_growth.h"
#include "support/qt_printers.h"
#include "support/testbench.h"

namespace {

QByteArray little_endian(quint32 value, int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(value >> (8 * i) & 0xFF);
    return bytes;
}

// The headers alone: what announced_image_size() reads, without the picture behind them.
QByteArray bmp_header(int width, int height) {
    return "BM" + little_endian(54, 4) + little_endian(0, 4) + little_endian(54, 4) +
           little_endian(40, 4) + little_endian(static_cast<quint32>(width), 4) +
           little_endian(static_cast<quint32>(height), 4) + little_endian(1, 2) +
           little_endian(24, 2) + QByteArray(24, '\0');
}

QByteArray webp(const QByteArray& chunk, const QByteArray& data) {
    return "RIFF" + little_endian(static_cast<quint32>(12 + data.size()), 4) + "WEBP" + chunk +
           little_endian(static_cast<quint32>(data.size()), 4) + data;
}

QByteArray webp_extended(int width, int height) {
    return webp("VP8X", QByteArray(4, '\0') + little_endian(static_cast<quint32>(width - 1), 3) +
                            little_endian(static_cast<quint32>(height - 1), 3));
}

QByteArray webp_lossy(int width, int height) {
    return webp("VP8 ", QByteArray("\x10\x02\x00\x9D\x01\x2A", 6) +
                            little_endian(static_cast<quint32>(width), 2) +
                            little_endian(static_cast<quint32>(height), 2) + QByteArray(8, '\0'));
}

QByteArray webp_lossless(int width, int height) {
    const auto bits = static_cast<quint32>(width - 1) | static_cast<quint32>(height - 1) << 14;
    return webp("VP8L", '\x2F' + little_endian(bits, 4) + QByteArray(8, '\0'));
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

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

TEST(Thumbnail, HeaderSizesAreReadWithoutDecodingAndBoundTheConversion) {
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<QSize> size;
        bool allowed;
    };
    const Case cases[] = {
        {"jpeg", encoded(picture, "JPEG"), QSize(320, 180), true},
        {"png", encoded(picture, "PNG"), QSize(320, 180), true},
        {"bmp", bmp_header(1280, 720), QSize(1280, 720), true},
        {"webp extended", webp_extended(1920, 1080), QSize(1920, 1080), true},
        {"webp lossy", webp_lossy(640, 360), QSize(640, 360), true},
        {"webp lossless", webp_lossless(480, 360), QSize(480, 360), true},
        // The limits: 8192 pixels a side, 50 megapixels in all.
        {"widest", bmp_header(8192, 6103), QSize(8192, 6103), true},
        {"a pixel too wide", bmp_header(8193, 1), QSize(8193, 1), false},
        {"a pixel too high", webp_extended(1, 8193), QSize(1, 8193), false},
        {"square at the side limit", webp_extended(8192, 8192), QSize(8192, 8192), false},
        {"just over 50 megapixels", bmp_header(7072, 7072), QSize(7072, 7072), false},
        {"webp bomb", webp_extended(16383, 16383), QSize(16383, 16383), false},
        // Headers that cannot be read: never converted.
        {"png signature alone", QByteArray("\x89PNG\r\n\x1A\n", 8), std::nullopt, false},
        {"jpeg start alone", QByteArray("\xFF\xD8\xFF\xE0", 4), std::nullopt, false},
        {"webp cut short", webp_extended(320, 180).left(24), std::nullopt, false},
        {"webp without start code", webp("VP8 ", QByteArray(18, '\x01')), std::nullopt, false},
    };
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        write_file(path, c.bytes);
        const std::optional<QString> demuxer = image_demuxer(c.bytes);
        ASSERT_TRUE(demuxer) << c.name;
        const std::optional<QSize> size = announced_image_size(path, *demuxer);
        EXPECT_EQ(size, c.size) << c.name;
        EXPECT_EQ(size && thumbnail_size_allowed(*size), c.allowed) << c.name;
    }
    EXPECT_FALSE(thumbnail_size_allowed(QSize(0, 180)));
}

// fetch_thumbnail against the test bench, with an ffmpeg that only notes that it ran.
class ThumbnailFetch : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        ASSERT_TRUE(write_fake_tool(dir.path(), QStringLiteral("ffmpeg"),
                                    "touch '" + ran().toUtf8() + "'\nexit 1"));
    }

    QString ran() const { return dir.filePath(QStringLiteral("ffmpeg-ran")); }
    QString ffmpeg() const { return dir.filePath(QStringLiteral("tools/ffmpeg")); }

    MediaServer server;
    QTemporaryDir dir;
};

TEST_F(ThumbnailFetch, EndlessAndHugeImagesFailBeforeFfmpegWithBoundedMemory) {
    constexpr qint64 MEMORY_BOUND = qint64{64} * 1024 * 1024;
    constexpr qint64 MIB = qint64{1024} * 1024;
    struct Case {
        const char* path;
        qint64 min_bytes; // of thumb.img
        qint64 max_bytes;
        bool ffmpeg_runs;
    };
    const Case cases[] = {
        // Cut off at the limit: all of it written, none of it held.
        {"/endless.jpg", THUMBNAIL_MAX_BYTES, THUMBNAIL_MAX_BYTES, false},
        // 30000 x 30000 pixels in about 110 kB: refused by its header.
        {"/bomb.png", 1, MIB, false},
        // A real thumbnail does reach ffmpeg, so the two above show its absence.
        {"/thumb.jpg", 1, MIB, true},
    };
    for (const Case& c : cases) {
        QFile::remove(ran());
        MemoryGrowth memory;
        std::optional<WorkerMessage> message;
        std::atomic<bool> done = false;
        std::thread worker([&] {
            message = fetch_thumbnail(server.url(QString::fromLatin1(c.path)), 4, ffmpeg());
            done = true;
        });
        while (!done) {
            memory.sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        worker.join();
        memory.sample();

        ASSERT_TRUE(message) << c.path;
        EXPECT_EQ(message->kind, "thumbnail_error") << c.path;
        const auto* failure = message->payload_as<ThumbnailFailure>();
        ASSERT_TRUE(failure) << c.path;
        EXPECT_EQ(failure->serial, 4);
        const qint64 written =
            QFileInfo(QDir(failure->folder).filePath(QStringLiteral("thumb.img"))).size();
        EXPECT_GE(written, c.min_bytes) << c.path;
        EXPECT_LE(written, c.max_bytes) << c.path;
        EXPECT_EQ(QFile::exists(ran()), c.ffmpeg_runs) << c.path;
        EXPECT_LT(memory.peak_bytes(), MEMORY_BOUND)
            << c.path << ": " << MemoryGrowth::what() << " grew by " << memory.peak_bytes();
        QDir(failure->folder).removeRecursively();
    }
}
