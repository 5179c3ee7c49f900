#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include <QString>

#include "analysis/list_quality.h"
#include "download/save_choices.h"
#include "download/subtitle_choice.h"

// A named set of the window's choices, picked in one click: what More… chooses (never a part,
// which belongs to one video), the quality of a list's videos, the folder, the thumbnail and
// the subtitle preference.
struct Preset {
    QString name;
    SaveChoices choices{};
    ListQuality list_quality = ListQuality::best;
    // Empty leaves the folder the window shows.
    QString destination{};
    bool embed_thumbnail = true;
    // Empty for no subtitles.
    QString subtitle_language{};
    SubtitleWay subtitle_way = SubtitleWay::embed;

    bool operator==(const Preset&) const = default;
};

// Names longer than this are refused rather than cut, so that a name is never changed unseen.
inline constexpr int MAX_PRESET_NAME_LENGTH = 60;

// `text` trimmed when it can name a preset: not empty, at most MAX_PRESET_NAME_LENGTH
// characters, and no control characters.
std::optional<QString> preset_name(const QString& text);

// The preset named `name`, compared without case so that "Podcast" and "podcast" are one;
// nothing when there is none.
const Preset* find_preset(const std::vector<Preset>& presets, const QString& name);

// `preset` in the place of the one of its name, or after the others.
void put_preset(std::vector<Preset>& presets, Preset preset);

// Renames the preset `from` to `to`; refused when `from` is missing or `to` names another one.
bool rename_preset(std::vector<Preset>& presets, const QString& from, const QString& to);

void remove_preset(std::vector<Preset>& presets, const QString& name);

// The presets as settings.json keeps them, one object each, in their order.
nlohmann::ordered_json presets_json(const std::vector<Preset>& presets);

// The presets of such a member: none for another value or none at all. A preset whose name or
// any member fails its rule (the save choices by choices_from_json's), or whose name another
// before it has, is left out, so that nothing a file says reaches the engine unchecked.
std::vector<Preset> presets_value(const nlohmann::ordered_json* value);

// The name of the preset applied at start, as `presets` names it; empty for none.
QString default_preset_value(const nlohmann::ordered_json* value,
                             const std::vector<Preset>& presets);
