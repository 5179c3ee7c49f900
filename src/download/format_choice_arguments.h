#pragma once

#include <QString>
#include <QStringList>

#include "download/save_choices.h"
#include "i18n/language.h"

// The engine's options that save a download in its chosen format. A video is merged and
// remuxed into MP4 or MKV, which hold its streams as they are; into WebM when its streams fit,
// else it is converted (WebM takes only VP8, VP9 or AV1 and Vorbis or Opus). The sound alone is
// extracted into its format, at `audio_kbps` (within 32 to 320) where the format has a bit rate.
QStringList format_arguments(bool audio_only, const SaveChoices& choices);

// The extension of the file such a download ends in, such as "mkv" or "mp3".
QString saved_extension(bool audio_only, const SaveChoices& choices);

// Whether the engine embeds a cover in that file with ffmpeg alone: WebM and WAV take none,
// and Opus and FLAC need a Python module the engine may lack, without which the run fails.
bool takes_cover(bool audio_only, const SaveChoices& choices);

// The log's line when the chosen format has the engine convert what it saves, in `language`;
// empty when the streams are kept as they are.
QString conversion_log_line(bool audio_only, const SaveChoices& choices, Language language);
