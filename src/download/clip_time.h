#pragma once

#include <optional>

#include <QString>

// The longest time a part of a video may start or end at, in seconds: far beyond any video,
// so that a number from a document cannot overflow what the engine is given.
inline constexpr double MAX_CLIP_SECONDS = 1'000'000.0;

// A time of the video as the user types it: "h:mm:ss", "m:ss" or seconds, each with a fraction
// if wanted ("1:20", "0:01:05", "75", "75.5"), full-width digits read as their ASCII ones.
// Nothing for anything else: an empty or negative text, words, minutes or seconds of 60 or more
// after or before a colon, or a time past MAX_CLIP_SECONDS. Rounded to a millisecond.
std::optional<double> parse_clip_time(const QString& text);

// A time as the fields show it back and parse_clip_time reads it: "0:05", "1:20.5", "1:02:05".
QString clip_time_text(double seconds);
