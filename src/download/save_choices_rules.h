#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>

#include <QString>

#include "download/save_choices.h"
#include "i18n/language.h"

// One of SPONSOR_CATEGORIES.
bool is_sponsor_category(const QString& word);
// A category's name in the user's words.
QString sponsor_category_name(const QString& word, Language language);

// The bit rates offered for the sound alone, in kbit/s.
inline constexpr std::array<int, 4> AUDIO_BIT_RATES{128, 192, 256, 320};
bool is_audio_bit_rate(int kbps);
// FLAC and WAV keep every bit: they have no bit rate to choose.
bool has_bit_rate(AudioFormat format);

// A format as the user knows it: "MP4", "WebM", "Opus".
QString container_name(VideoContainer container);
QString audio_format_name(AudioFormat format);

// The length of an analysed video in seconds; nothing when its document gives none.
std::optional<double> video_duration(const nlohmann::ordered_json& info);

// Why a part cannot be saved, in the user's words: its end not after its start, or its start
// or end past the video's `duration` when that is known. Empty when it can.
QString clip_problem(std::optional<double> start, std::optional<double> end,
                     std::optional<double> duration, Language language);

// The part as typed into its two fields, either of which may be left empty: its ends, or why
// it cannot be saved (a text that is not a time, see parse_clip_time, or a clip_problem).
struct TypedPart {
    std::optional<double> start;
    std::optional<double> end;
    QString problem;
};
TypedPart typed_part(const QString& start, const QString& end, std::optional<double> duration,
                     Language language);

// The choices without their part: what settings.json keeps, and what a list's videos take,
// since a part belongs to the one video it was chosen for.
SaveChoices without_clip(SaveChoices choices);

// A short line of what differs from the defaults, such as "Part 0:01–0:03 · MKV"; empty when
// nothing does.
QString choices_summary(const SaveChoices& choices, Language language);
