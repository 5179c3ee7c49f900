#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

#include <QByteArrayView>
#include <QNetworkProxy>
#include <QString>

#include "base/worker_message.h"

// Limits of the thumbnail fetch. Real thumbnails are well under a megabyte; an answer that
// goes on past these is a broken or hostile server, and is a failed thumbnail.
inline constexpr std::chrono::seconds THUMBNAIL_TIMEOUT{20}; // connecting, each wait for data
inline constexpr std::chrono::seconds THUMBNAIL_TOTAL_TIMEOUT{30};
inline constexpr qint64 THUMBNAIL_MAX_BYTES = qint64{16} * 1024 * 1024;

// The thumbnail's address in a video information document: its "thumbnail", else the "url"
// of the last "thumbnails" entry; nothing when it names none.
std::optional<QString> thumbnail_url(const nlohmann::ordered_json& document);

// The ffmpeg demuxer for the image formats thumbnails come in, recognised by
// their first bytes; nothing for anything else. The fetched bytes come from the
// network, so ffmpeg is told exactly which image reader to use: a playlist or
// another container dressed up as an image must not make it open other files.
std::optional<QString> image_demuxer(QByteArrayView head);

// Fetches the thumbnail into a new preview folder and converts it to PNG with
// ffmpeg, which is not started for an image whose header announces more pixels than
// thumbnail_size_allowed() accepts. The answer is one "thumbnail" or "thumbnail_error" message, or
// nothing when not even the preview folder could be made. The image is fetched through
// `proxy` when there is one.
std::optional<WorkerMessage> fetch_thumbnail(const QString& image_url, int serial,
                                             const QString& ffmpeg,
                                             const std::optional<QNetworkProxy>& proxy = {});
