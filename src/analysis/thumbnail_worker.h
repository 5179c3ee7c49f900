#pragma once

#include <optional>

#include <QByteArrayView>
#include <QString>

#include "app/worker_message.h"

// The ffmpeg demuxer for the image formats thumbnails come in, recognised by
// their first bytes; nothing for anything else. The fetched bytes come from the
// network, so ffmpeg is told exactly which image reader to use: a playlist or
// another container dressed up as an image must not make it open other files.
std::optional<QString> image_demuxer(QByteArrayView head);

// Fetches the thumbnail into a new preview folder and converts it to PNG with
// ffmpeg. The answer is one "thumbnail" or "thumbnail_error" message, or nothing
// when not even the preview folder could be made.
std::optional<WorkerMessage> fetch_thumbnail(const QString& image_url, int serial,
                                             const QString& ffmpeg);
