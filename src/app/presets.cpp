/*
 * Checks, edits and converts the list of presets between memory and JSON. On reading,
 * presets_value hands each element to preset_from_json, which builds a whole preset or refuses it,
 * and keeps the first of each name. Lookup, replacing, renaming and removal all compare names
 * through same_name, so they agree on which names are one. The list belongs to the caller, and a
 * pointer or iterator into it holds only until the list next changes.
 */
#include "app/presets.h"

#include <algorithm>

#include "download/save_choices_json.h"
#include "download/save_choices_rules.h"
#include "persistence/json_document.h"
#include "persistence/settings_file.h"

using nlohmann::ordered_json;

namespace {

constexpr char NAME[] = "name";
constexpr char CHOICES[] = "choices";
constexpr char LIST_QUALITY[] = "playlist_quality";
constexpr char DESTINATION[] = "destination";
constexpr char THUMBNAIL[] = "embed_thumbnail";
constexpr char SUBTITLE_LANGUAGE[] = "subtitle_language";
constexpr char SUBTITLE_WAY[] = "subtitle_way";

// Points into `object` rather than copying, so the result holds only as long as the object does.
// Null means the member is missing; a member holding JSON null gives a pointer to that value.
const ordered_json* member(const ordered_json& object, const char* name) {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

// Only case is ignored: "Talks 1" and "talks 1" are one name, "Talks1" is another.
bool same_name(const QString& one, const QString& other) {
    return one.compare(other, Qt::CaseInsensitive) == 0;
}

std::vector<Preset>::iterator named(std::vector<Preset>& presets, const QString& name) {
    return std::ranges::find_if(presets,
                                [&name](const Preset& each) { return same_name(each.name, name); });
}

std::optional<Preset> preset_from_json(const ordered_json& object) {
    // A number, text or null in the list is refused here, before its members are looked up.
    if (!object.is_object())
        return std::nullopt;
    const std::optional<QString> text = text_value(member(object, NAME));
    const std::optional<QString> name = text ? preset_name(*text) : std::nullopt;
    const ordered_json* choices_member = member(object, CHOICES);
    const std::optional<SaveChoices> choices =
        choices_member ? choices_from_json(*choices_member) : std::nullopt;
    const std::optional<QString> quality_word = text_value(member(object, LIST_QUALITY));
    const std::optional<ListQuality> quality =
        quality_word ? quality_from_word(*quality_word) : std::nullopt;
    const std::optional<QString> destination = text_value(member(object, DESTINATION));
    // Kept as a raw member, since its type is checked below and false is as good a value as true.
    const ordered_json* thumbnail = member(object, THUMBNAIL);
    const std::optional<QString> language = text_value(member(object, SUBTITLE_LANGUAGE));
    const std::optional<QString> way_text = text_value(member(object, SUBTITLE_WAY));
    const std::optional<SubtitleWay> way = way_text ? way_from_word(*way_text) : std::nullopt;
    // One bad member refuses the whole preset instead of falling back to a default. The order
    // matters: || stops at the first failure, so the thumbnail's pointer and the language are
    // known to be there before they are read through.
    if (!name || !choices || !quality || !destination || !thumbnail || !thumbnail->is_boolean() ||
        !language || !is_subtitle_preference(*language) || !way)
        return std::nullopt;
    // The values follow the order of Preset's fields, so a field added or moved there must be
    // matched here. The choices go through without_clip on reading as well as on writing.
    return Preset{*name,
                  without_clip(*choices),
                  *quality,
                  destination->trimmed(),
                  thumbnail->get<bool>(),
                  *language,
                  *way};
}

} // namespace

std::optional<QString> preset_name(const QString& text) {
    const QString name = text.trimmed();
    // The rules apply to the trimmed text: 60 letters with a space at each end pass, 61 letters do
    // not. A tab or line break inside the name refuses it, while one at the ends has been trimmed
    // away. The length counts UTF-16 units, so an emoji usually takes two or more.
    if (name.isEmpty() || name.size() > MAX_PRESET_NAME_LENGTH ||
        std::ranges::any_of(name, [](QChar c) { return c.category() == QChar::Other_Control; }))
        return std::nullopt;
    return name;
}

const Preset* find_preset(const std::vector<Preset>& presets, const QString& name) {
    const auto found = std::ranges::find_if(
        presets, [&name](const Preset& each) { return same_name(each.name, name); });
    // The address of the list's own element: adding, removing or replacing presets can leave it
    // dangling or showing another preset.
    return found == presets.end() ? nullptr : &*found;
}

void put_preset(std::vector<Preset>& presets, Preset preset) {
    // A replaced preset keeps its place but takes the new spelling: putting "podcast" over
    // "Podcast" leaves "podcast". The name is looked up before the preset is moved from.
    if (const auto found = named(presets, preset.name); found != presets.end())
        *found = std::move(preset);
    else
        presets.push_back(std::move(preset));
}

bool rename_preset(std::vector<Preset>& presets, const QString& from, const QString& to) {
    const auto found = named(presets, from);
    if (found == presets.end())
        return false;
    const auto taken = named(presets, to);
    // Finding the preset itself is no clash, so "podcast" can be renamed to "Podcast". Nothing
    // changes the list between the two searches, so both iterators still hold.
    if (taken != presets.end() && taken != found)
        return false;
    found->name = to;
    return true;
}

void remove_preset(std::vector<Preset>& presets, const QString& name) {
    std::erase_if(presets, [&name](const Preset& each) { return same_name(each.name, name); });
}

ordered_json presets_json(const std::vector<Preset>& presets) {
    // Made an array outright, so that no presets are written as [] and not as null.
    ordered_json list = ordered_json::array();
    for (const Preset& preset : presets)
        list.push_back({{NAME, to_utf8(preset.name)},
                        {CHOICES, choices_json(without_clip(preset.choices))},
                        {LIST_QUALITY, to_utf8(quality_word(preset.list_quality))},
                        {DESTINATION, to_utf8(preset.destination)},
                        {THUMBNAIL, preset.embed_thumbnail},
                        {SUBTITLE_LANGUAGE, to_utf8(preset.subtitle_language)},
                        {SUBTITLE_WAY, to_utf8(way_word(preset.subtitle_way))}});
    return list;
}

std::vector<Preset> presets_value(const ordered_json* value) {
    std::vector<Preset> presets;
    if (!value || !value->is_array())
        return presets;
    for (const ordered_json& each : *value) {
        std::optional<Preset> preset = preset_from_json(each);
        // Names "A", "a" and "B" in turn give "A" and "B". A refused preset does not claim its
        // name, so a valid "a" after a broken "A" is kept.
        if (preset && !find_preset(presets, preset->name))
            presets.push_back(std::move(*preset));
    }
    return presets;
}

QString default_preset_value(const ordered_json* value, const std::vector<Preset>& presets) {
    const std::optional<QString> name = text_value(value);
    const Preset* preset = name ? find_preset(presets, *name) : nullptr;
    // Gives the list's spelling, not the stored one: "podcast" becomes "Podcast" if the preset is
    // called that. A name whose preset is gone or was refused gives an empty text.
    return preset ? preset->name : QString();
}
