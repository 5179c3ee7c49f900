#include "analysis/thumbnail_worker.h"

#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "analysis/analysis_messages.h"
#include "analysis/image_size.h"
#include "base/http_get.h"
#include "engine/child_process.h"
#include "persistence/json_document.h"

std::optional<QString> thumbnail_url(const nlohmann::ordered_json& document) {
    const auto thumbnail = document.find("thumbnail");
    if (thumbnail != document.end() && !thumbnail->is_null()) {
        const QString url = json_text(*thumbnail);
        if (!url.isEmpty())
            return url;
    }
    const auto thumbnails = document.find("thumbnails");
    if (thumbnails == document.end() || !thumbnails->is_array() || thumbnails->empty())
        return std::nullopt;
    const nlohmann::ordered_json& last = thumbnails->back();
    if (!last.is_object())
        return std::nullopt;
    const auto url = last.find("url");
    if (url == last.end() || url->is_null() || json_text(*url).isEmpty())
        return std::nullopt;
    return json_text(*url);
}

std::optional<QString> image_demuxer(QByteArrayView head) {
    if (head.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpeg_pipe");
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("png_pipe");
    if (head.size() >= 12 && head.startsWith("RIFF") && head.sliced(8, 4) == "WEBP")
        return QStringLiteral("webp_pipe");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QStringLiteral("gif");
    if (head.startsWith("BM"))
        return QStringLiteral("bmp_pipe");
    return std::nullopt;
}

namespace {

void fetch_image(const QString& image_url, const QString& image_path,
                 const std::optional<QNetworkProxy>& proxy) {
    QFile image(image_path);
    if (!image.open(QIODevice::WriteOnly))
        throw std::runtime_error(image.errorString().toStdString());
    http_get({QUrl(image_url),
              {{"User-Agent", "Mozilla/5.0"}},
              THUMBNAIL_TIMEOUT,
              {},
              THUMBNAIL_MAX_BYTES,
              THUMBNAIL_TOTAL_TIMEOUT,
              proxy},
             &image);
}

bool convert_to_png(const QString& ffmpeg, const QString& image_path, const QString& png_path) {
    QFile image(image_path);
    if (!image.open(QIODevice::ReadOnly))
        return false;
    const std::optional<QString> demuxer = image_demuxer(image.read(16));
    if (!demuxer)
        return false;
    const std::optional<QSize> size = announced_image_size(image_path, *demuxer);
    if (!size || !thumbnail_size_allowed(*size))
        return false;
    ChildProcess convert(
        {ffmpeg, QStringLiteral("-y"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
         QStringLiteral("error"), QStringLiteral("-protocol_whitelist"), QStringLiteral("file"),
         QStringLiteral("-f"), *demuxer, QStringLiteral("-i"), image_path, png_path},
        ChildProcess::Channels::separate);
    convert.start();
    return convert.wait().exit_code == 0 && QFile::exists(png_path);
}

} // namespace

std::optional<WorkerMessage> fetch_thumbnail(const QString& image_url, int serial,
                                             const QString& ffmpeg,
                                             const std::optional<QNetworkProxy>& proxy) {
    QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("tavrin_preview_XXXXXX")));
    if (!folder.isValid())
        return std::nullopt;
    // From here the folder belongs to whoever handles the message.
    folder.setAutoRemove(false);
    const QString png_path = folder.filePath(QStringLiteral("thumb.png"));
    try {
        fetch_image(image_url, folder.filePath(QStringLiteral("thumb.img")), proxy);
        if (convert_to_png(ffmpeg, folder.filePath(QStringLiteral("thumb.img")), png_path))
            return WorkerMessage{THUMBNAIL_KIND, ThumbnailReady{serial, png_path, folder.path()}};
    } catch (const std::exception&) {
    }
    return WorkerMessage{THUMBNAIL_ERROR_KIND, ThumbnailFailure{serial, folder.path()}};
}
