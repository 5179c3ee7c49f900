/*
 * Turns one set of choices into a JSON object and back. Each reader takes a pointer that may be
 * null and answers an empty optional for a missing value and an unfit one alike, so
 * choices_from_json can look the members up, pass them straight on and test the results together.
 * Only reading checks the values; choices_json writes what it is given. The two directions share
 * member names and words, so a member added to one has to be added to the other.
 */
#include "download/save_choices_json.h"

#include <cmath>

#include "download/clip_time.h"
#include "download/name_template.h"
#include "download/save_choices_rules.h"
#include "persistence/json_document.h"
#include "persistence/settings_file.h"

using nlohmann::ordered_json;

namespace {

// The return type is whatever optional `from_word` gives, so one body serves the four kinds of
// word below.
template <typename FromWord>
auto word_value(const ordered_json* value, FromWord from_word) -> decltype(from_word(QString())) {
    const std::optional<QString> word = text_value(value);
    return word ? from_word(*word) : std::nullopt;
}

// The pointer leads into `object`, so it holds only while that object lives unchanged. Null means
// the name is absent; a member that is there with a JSON null still gives a pointer, so the two
// cases stay apart.
const ordered_json* member(const ordered_json& object, const char* name) {
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

} // namespace

std::optional<double> clip_time_value(const ordered_json* value) {
    if (!value || !value->is_number())
        return std::nullopt;
    const auto seconds = value->get<double>();
    // Whole numbers have become doubles by now, and both 0 and MAX_CLIP_SECONDS themselves pass.
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > MAX_CLIP_SECONDS)
        return std::nullopt;
    return seconds;
}

std::optional<QStringList> sponsor_categories_value(const ordered_json* value) {
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList categories;
    for (const ordered_json& each : *value) {
        const std::optional<QString> word = text_value(&each);
        // One unknown or repeated entry refuses the whole list instead of being left out. An empty
        // array passes and gives an empty list.
        if (!word || !is_sponsor_category(*word) || categories.contains(*word))
            return std::nullopt;
        categories << *word;
    }
    return categories;
}

std::optional<int> audio_kbps_value(const ordered_json* value) {
    // The bounds are right only while AUDIO_BIT_RATES is in ascending order. They merely narrow
    // the number: 200 lies between 128 and 320 but is not in the table, so the line after turns it
    // into nothing.
    const std::optional<int> kbps =
        whole_number_within(value, AUDIO_BIT_RATES.front(), AUDIO_BIT_RATES.back());
    return kbps && is_audio_bit_rate(*kbps) ? kbps : std::nullopt;
}

std::optional<ChapterWay> chapter_way_value(const ordered_json* value) {
    return word_value(value, chapter_way_from_word);
}

std::optional<SponsorWay> sponsor_way_value(const ordered_json* value) {
    return word_value(value, sponsor_way_from_word);
}

std::optional<VideoContainer> container_value(const ordered_json* value) {
    return word_value(value, container_from_word);
}

std::optional<AudioFormat> audio_format_value(const ordered_json* value) {
    return word_value(value, audio_format_from_word);
}

std::optional<QString> name_template_value(const ordered_json* value) {
    std::optional<QString> text = text_value(value);
    // The default is let through before the check, so it need not pass check_name_template itself.
    if (!text ||
        (!is_default_name_template(*text) && !check_name_template(*text, Language::en).name))
        return std::nullopt;
    return text;
}

ordered_json choices_json(const SaveChoices& choices) {
    ordered_json object = ordered_json::object();
    if (choices.clip_start)
        object[CLIP_START_MEMBER] = *choices.clip_start;
    if (choices.clip_end)
        object[CLIP_END_MEMBER] = *choices.clip_end;
    object[CHAPTERS_MEMBER] = to_utf8(chapter_way_word(choices.chapters));
    object[SPONSOR_MEMBER] = to_utf8(sponsor_way_word(choices.sponsor));
    // Made an array from the start, since a default-made JSON value is null: with no categories
    // the member is then [], which sponsor_categories_value accepts, where null would be refused.
    ordered_json categories = ordered_json::array();
    for (const QString& category : choices.sponsor_categories)
        categories.push_back(to_utf8(category));
    object[SPONSOR_CATEGORIES_MEMBER] = std::move(categories);
    object[CONTAINER_MEMBER] = to_utf8(container_word(choices.container));
    object[AUDIO_FORMAT_MEMBER] = to_utf8(audio_format_word(choices.audio));
    object[AUDIO_KBPS_MEMBER] = choices.audio_kbps;
    if (!is_default_name_template(choices.name_template))
        object[NAME_TEMPLATE_MEMBER] = to_utf8(choices.name_template);
    return object;
}

std::optional<SaveChoices> choices_from_json(const ordered_json& object) {
    if (!object.is_object())
        return std::nullopt;
    SaveChoices choices;
    // The names decay to pointers inside the pairs, which gives both pairs one type although the
    // arrays differ in length; `end` points at the field to fill.
    for (auto [name, end] : {std::pair{CLIP_START_MEMBER, &choices.clip_start},
                             std::pair{CLIP_END_MEMBER, &choices.clip_end}}) {
        if (const ordered_json* value = member(object, name)) {
            *end = clip_time_value(value);
            // Absent leaves the field empty, but present and unfit refuses the whole object, so a
            // damaged time never turns quietly into an open end.
            if (!*end)
                return std::nullopt;
        }
    }
    // Equal times are refused too: 5 to 5 would hold nothing. With only one end given there is
    // nothing to compare.
    if (choices.clip_start && choices.clip_end && *choices.clip_end <= *choices.clip_start)
        return std::nullopt;
    if (const ordered_json* value = member(object, NAME_TEMPLATE_MEMBER)) {
        const std::optional<QString> name_template = name_template_value(value);
        if (!name_template)
            return std::nullopt;
        choices.name_template = *name_template;
    }
    const auto chapters = chapter_way_value(member(object, CHAPTERS_MEMBER));
    const auto sponsor = sponsor_way_value(member(object, SPONSOR_MEMBER));
    const auto categories = sponsor_categories_value(member(object, SPONSOR_CATEGORIES_MEMBER));
    const auto container = container_value(member(object, CONTAINER_MEMBER));
    const auto audio = audio_format_value(member(object, AUDIO_FORMAT_MEMBER));
    const auto kbps = audio_kbps_value(member(object, AUDIO_KBPS_MEMBER));
    // These six are required: a missing member arrives as a null pointer and ends as nothing, just
    // like a bad value.
    if (!chapters || !sponsor || !categories || !container || !audio || !kbps)
        return std::nullopt;
    choices.chapters = *chapters;
    choices.sponsor = *sponsor;
    choices.sponsor_categories = *categories;
    choices.container = *container;
    choices.audio = *audio;
    choices.audio_kbps = *kbps;
    return choices;
}
