#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include <QString>

#include "analysis/format_item.h"

// The codec family of an engine codec text: VP9, AV1, H.264, HEVC, or the text
// itself when unrecognised; `fallback` for an empty text.
QString codec_name(const QString& vcodec, const QString& fallback = QStringLiteral("Unknown"));

// The codec family of an engine audio codec text: AAC, MP3, Opus, Vorbis, FLAC, ALAC, AC-3,
// E-AC-3, or the text itself when unrecognised; `fallback` for an empty text.
QString audio_codec_name(const QString& acodec,
                         const QString& fallback = QStringLiteral("Unknown"));

// A number truncated toward zero, or a text holding a whole decimal number;
// nothing for anything else and for values beyond 64 bits.
std::optional<qint64> whole_number(const nlohmann::ordered_json& value);

// The size estimate of one format object in bytes, 0 when there is none, and when
// "filesize" or "filesize_approx" is a number too large for 64 bits. Throws
// std::runtime_error when it is set but is neither a number nor a text of a whole
// decimal number: such a document cannot be catalogued.
qint64 format_size(const nlohmann::ordered_json& format, double duration);

// The ranked catalogue of a video information document; `unknown_text` is the
// current language's word for an unknown codec. Throws what format_size throws.
std::vector<FormatItem> prepare_formats(const nlohmann::ordered_json& document,
                                        const QString& unknown_text);

// The rows of the format list: the catalogue, then one audio row per format that holds sound
// alone, best first by bit rate, then by size. Throws what prepare_formats throws.
std::vector<FormatItem> prepare_format_list(const nlohmann::ordered_json& document,
                                            const QString& unknown_text);
