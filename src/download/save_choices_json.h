#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include <QStringList>

#include "download/save_choices.h"

// The members a row of the list file keeps its choices under, the part's only when it has one;
// settings.json keeps the same members but the part's.
inline constexpr char CLIP_START_MEMBER[] = "clip_start";
inline constexpr char CLIP_END_MEMBER[] = "clip_end";
inline constexpr char CHAPTERS_MEMBER[] = "chapters";
inline constexpr char SPONSOR_MEMBER[] = "sponsorblock";
inline constexpr char SPONSOR_CATEGORIES_MEMBER[] = "sponsorblock_categories";
inline constexpr char CONTAINER_MEMBER[] = "video_format";
inline constexpr char AUDIO_FORMAT_MEMBER[] = "audio_format";
inline constexpr char AUDIO_KBPS_MEMBER[] = "audio_kbps";
// A row keeps its name template only when it has one; settings.json always.
inline constexpr char NAME_TEMPLATE_MEMBER[] = "name_template";

// Each value by the rule it is checked with, nothing for any other value or none: a time of
// the part a finite number from 0 to MAX_CLIP_SECONDS, the categories a list of distinct known
// ones (see is_sponsor_category), a bit rate one of AUDIO_BIT_RATES, a way or a format its word.
std::optional<double> clip_time_value(const nlohmann::ordered_json* value);
std::optional<QStringList> sponsor_categories_value(const nlohmann::ordered_json* value);
std::optional<int> audio_kbps_value(const nlohmann::ordered_json* value);
std::optional<ChapterWay> chapter_way_value(const nlohmann::ordered_json* value);
std::optional<SponsorWay> sponsor_way_value(const nlohmann::ordered_json* value);
std::optional<VideoContainer> container_value(const nlohmann::ordered_json* value);
std::optional<AudioFormat> audio_format_value(const nlohmann::ordered_json* value);
// A name template: a text that is the default or passes check_name_template.
std::optional<QString> name_template_value(const nlohmann::ordered_json* value);

// The object a row of the list file keeps its choices in.
nlohmann::ordered_json choices_json(const SaveChoices& choices);

// The choices of such an object; nothing when it is not one, when a member other than the
// part's and the name template's is missing, or when any member fails its rule or the part ends
// before it starts, so that nothing a file says reaches the engine unchecked.
std::optional<SaveChoices> choices_from_json(const nlohmann::ordered_json& object);
