#pragma once

#include <array>
#include <optional>

#include <QString>

// The one choice of quality that saves every chosen video of a list.
enum class ListQuality { best, up_to_1080p, up_to_720p, up_to_480p, audio_m4a };

// In the order the drop-down offers them.
inline constexpr std::array<ListQuality, 5> LIST_QUALITIES{
    ListQuality::best, ListQuality::up_to_1080p, ListQuality::up_to_720p, ListQuality::up_to_480p,
    ListQuality::audio_m4a};

// The word settings.json stores, such as "up_to_720p".
QString quality_word(ListQuality quality);
std::optional<ListQuality> quality_from_word(const QString& word);

// The catalogue key of the drop-down's entry.
QString quality_key(ListQuality quality);

// The fixed English form the log names it by, such as "up to 720p".
QString quality_log_name(ListQuality quality);

// The engine's format selector: the best streams within the height, else the best at any
// height, so that a video without that height still downloads; for the sound alone, AAC
// when the site offers it (copied as it is), else the best audio.
QString quality_selector(ListQuality quality);
