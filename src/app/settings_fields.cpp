/*
 * Reads and writes settings.json through one table, whose entries pair a member's name with a
 * function that fills its field and one that gives its JSON value. Both public functions pass this
 * table on, so a member's name and place are the same in either direction. Readers change the
 * caller's fields in place, one member at a time, so one bad value does not spoil the others. Two
 * of them reach beyond their own value: the proxy's looks up its password in the whole object, and
 * the default preset's searches the presets already read.
 */
#include "app/settings_fields.h"

#include "download/save_choices_json.h"
#include "engine/tool_set.h"
#include "persistence/counts_as_set.h"
#include "persistence/json_document.h"
#include "persistence/settings_file.h"
#include "persistence/window_geometry.h"

namespace {

using Json = nlohmann::ordered_json;

// What one save writes: the fields, with the window's state and geometry chosen for it.
struct SettingsSave {
    // References, not copies: the caller's values must stay alive and unchanged until the text is
    // made.
    const SettingsFields& fields;
    // Passed in beside the fields because what is saved may differ from saved_window_state and
    // saved_window_geometry, which keep what was read.
    const QString& window_state;
    const QString& window_geometry;
};

using Member = SettingsMember<SettingsFields, SettingsSave>;

// Shared by the proxy's reader, which looks this member up itself, and by the entry that writes
// it, so that the two cannot drift apart.
constexpr char PROXY_PASSWORD[] = "proxy_password";

// Json holds its strings as UTF-8, so a QString is converted before it goes in.
Json text_json(const QString& text) {
    return to_utf8(text);
}

// A member's text when it counts as set, in its JSON form for a value other than a text.
std::optional<QString> set_text(const Json* value) {
    // Null is tested first because counts_as_set takes the value itself, not a pointer.
    if (!value || !counts_as_set(*value))
        return std::nullopt;
    return json_text(*value);
}

// What `from_text` makes of a member's text; nothing for another value or a text it refuses.
template <typename FromText> auto from_text_value(const Json* value, FromText from_text) {
    const std::optional<QString> text = text_value(value);
    // The decltype only names the type from_text returns and does not call it, so a missing text
    // is never read. That type's empty value must mean "nothing", as an empty optional does.
    return text ? from_text(*text) : decltype(from_text(*text)){};
}

// Every member of settings.json in the order the file keeps, each with the field it holds and
// the rule it is read by; a value its rule refuses leaves the field as it was.
const Member SETTINGS_MEMBERS[] = {
    {"destination",
     [](SettingsFields& fields, const Json* value, const Json&) {
         // Goes through set, not a plain assignment, so that a widget bound to the variable shows
         // the folder read.
         if (const std::optional<QString> text = set_text(value))
             fields.dest_var.set(*text);
     },
     [](const SettingsSave& save) -> Json {
         // Trimmed only in the file: " Videos " is written as "Videos" while the variable keeps
         // its spaces.
         return text_json(save.fields.dest_var.get().trimmed());
     }},
    // Whatever its value: a text counts as set whatever it says.
    {"embed_thumbnail",
     [](SettingsFields& fields, const Json* value, const Json&) {
         // A missing member keeps the present choice. Any other value decides it, so the text "no"
         // switches the thumbnail on, unlike the flags further down, which accept only true or
         // false.
         if (value)
             fields.thumb_var.set(counts_as_set(*value));
     },
     [](const SettingsSave& save) -> Json {
         return save.fields.thumb_var.get();
     }},
    {"cookie_browser",
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (const std::optional<QString> choice = from_text_value(value, stored_cookie_choice))
             fields.cookie_var.set(*choice);
     },
     [](const SettingsSave& save) -> Json {
         return text_json(save.fields.cookie_var.get());
     }},
    {"language",
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (const std::optional<Language> language = from_text_value(value, language_from_code))
             fields.lang.store(*language);
     },
     [](const SettingsSave& save) -> Json {
         // The code written here must be one language_from_code reads back, or the choice is lost
         // at the next start. The same holds for the other pairs of words below, such as
         // quality_word and quality_from_word.
         return text_json(language_code(save.fields.lang.load()));
     }},
    {"window_state",
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (const std::optional<QString> word = text_value(value); word && is_window_state(*word))
             fields.saved_window_state = *word;
     },
     [](const SettingsSave& save) -> Json {
         return text_json(save.window_state);
     }},
    {"window_geometry",
     [](SettingsFields& fields, const Json* value, const Json&) {
         // parse_geometry serves only as a test; the text itself is stored. Both fields take it,
         // so that the last normal geometry starts from the saved one and not from the built-in
         // default.
         if (const std::optional<QString> text = text_value(value); text && parse_geometry(*text))
             fields.saved_window_geometry = fields.last_normal_geometry = *text;
     },
     [](const SettingsSave& save) -> Json {
         // The geometry chosen for this save, not the field that was read at start.
         return text_json(save.window_geometry);
     }},
    {"skipped_update_version",
     [](SettingsFields& fields, const Json* value, const Json&) {
         // Here a missing member or one that does not count as set clears the field instead of
         // leaving it. The two members after this one do the same.
         fields.skipped_update_version = set_text(value).value_or(QString());
     },
     [](const SettingsSave& save) -> Json {
         return text_json(save.fields.skipped_update_version);
     }},
    {"update_later_version",
     [](SettingsFields& fields, const Json* value, const Json&) {
         fields.update_later_version = set_text(value).value_or(QString());
     },
     [](const SettingsSave& save) -> Json {
         return text_json(save.fields.update_later_version);
     }},
    {"update_later_date",
     [](SettingsFields& fields, const Json* value, const Json&) {
         fields.update_later_date = set_text(value).value_or(QString());
     },
     [](const SettingsSave& save) -> Json {
         return text_json(save.fields.update_later_date);
     }},
    {"playlist_quality",
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (const std::optional<ListQuality> quality = from_text_value(value, quality_from_word))
             fields.playlist_quality = *quality;
     },
     [](const SettingsSave& save) -> Json {
         return text_json(quality_word(save.fields.playlist_quality));
     }},
    {"parallel_downloads",
     [](SettingsFields& fields, const Json* value, const Json&) {
         // Without a usable count the field stays as it is; in fresh fields that is
         // MIN_DOWNLOADS_AT_ONCE, the lower bound itself.
         if (const std::optional<int> count =
                 whole_number_within(value, MIN_DOWNLOADS_AT_ONCE, MAX_DOWNLOADS_AT_ONCE))
             fields.downloads_at_once = *count;
     },
     [](const SettingsSave& save) -> Json {
         return save.fields.downloads_at_once;
     }},
    {"subtitle_language",
     [](SettingsFields& fields, const Json* value, const Json&) {
         // The same test preset_from_json makes, so that a language accepted here is accepted in a
         // preset too. The text is known to be there before it is tested.
         if (const std::optional<QString> code = text_value(value);
             code && is_subtitle_preference(*code))
             fields.subtitle_language = *code;
     },
     [](const SettingsSave& save) -> Json {
         return text_json(save.fields.subtitle_language);
     }},
    {"subtitle_way",
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (const std::optional<SubtitleWay> way = from_text_value(value, way_from_word))
             fields.subtitle_way = *way;
     },
     [](const SettingsSave& save) -> Json {
         return text_json(way_word(save.fields.subtitle_way));
     }},
    {"proxy",
     [](SettingsFields& fields, const Json* value, const Json& object) {
         const std::optional<QString> proxy = text_value(value);
         // Without a text for the proxy the password is not looked at either: the two are taken
         // together or not at all.
         if (!proxy)
             return;
         const auto password = object.find(PROXY_PASSWORD);
         // The end iterator must not be read through, so a missing password is passed on as null.
         // Both values go in one call, which updates the network options itself.
         take_stored_proxy(*proxy, text_value(password != object.end() ? &*password : nullptr),
                           fields.network_options);
     },
     [](const SettingsSave& save) -> Json {
         return text_json(save.fields.network_options.proxy);
     }},
    // Read with "proxy", which it belongs to.
    {PROXY_PASSWORD, nullptr,
     [](const SettingsSave& save) -> Json {
         // Made from the network options as a whole. The file gets the password in the platform's
         // protected form, so this value is not the password as typed.
         return text_json(kept_proxy_password(save.fields.network_options));
     }},
    {"speed_limit",
     [](SettingsFields& fields, const Json* value, const Json&) {
         // The field takes what read_speed_limit returns, which need not be the text as the file
         // has it.
         if (const std::optional<QString> limit = from_text_value(value, read_speed_limit))
             fields.network_options.speed_limit = *limit;
     },
     [](const SettingsSave& save) -> Json {
         return text_json(save.fields.network_options.speed_limit);
     }},
    {"parallel_connections",
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (const std::optional<int> count =
                 whole_number_within(value, MIN_PARALLEL_CONNECTIONS, MAX_PARALLEL_CONNECTIONS))
             fields.network_options.parallel_connections = *count;
     },
     [](const SettingsSave& save) -> Json {
         return save.fields.network_options.parallel_connections;
     }},
    {"keep_history",
     [](SettingsFields& fields, const Json* value, const Json&) {
         // Only a JSON true or false is taken; 1 or "true" leaves the field alone. The type must
         // be checked first, since get<bool> throws for another one.
         if (value && value->is_boolean())
             fields.history_keeping.on = value->get<bool>();
     },
     [](const SettingsSave& save) -> Json {
         return save.fields.history_keeping.on;
     }},
    {"history_days",
     [](SettingsFields& fields, const Json* value, const Json&) {
         // The condition asks whether there is a number, not whether it is nonzero, so 0 is stored
         // like any other day count.
         if (const std::optional<int> days = whole_number_within(value, 0, MAX_HISTORY_DAYS))
             fields.history_keeping.days = *days;
     },
     [](const SettingsSave& save) -> Json {
         return save.fields.history_keeping.days;
     }},
    {"watch_clipboard",
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (value && value->is_boolean())
             fields.watch_clipboard = value->get<bool>();
     },
     [](const SettingsSave& save) -> Json {
         return save.fields.watch_clipboard;
     }},
    {"keep_in_tray",
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (value && value->is_boolean())
             fields.keep_in_tray = value->get<bool>();
     },
     [](const SettingsSave& save) -> Json {
         return save.fields.keep_in_tray;
     }},
    {CHAPTERS_MEMBER,
     [](SettingsFields& fields, const Json* value, const Json&) {
         // Each save choice is a member of its own at the top level, so a refused one leaves the
         // others as they are. In a preset the choices are read as one value, and a failure there
         // refuses the whole preset.
         if (const std::optional<ChapterWay> way = chapter_way_value(value))
             fields.save_choices.chapters = *way;
     },
     [](const SettingsSave& save) -> Json {
         return text_json(chapter_way_word(save.fields.save_choices.chapters));
     }},
    {SPONSOR_MEMBER,
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (const std::optional<SponsorWay> way = sponsor_way_value(value))
             fields.save_choices.sponsor = *way;
     },
     [](const SettingsSave& save) -> Json {
         return text_json(sponsor_way_word(save.fields.save_choices.sponsor));
     }},
    {SPONSOR_CATEGORIES_MEMBER,
     [](SettingsFields& fields, const Json* value, const Json&) {
         // The list read replaces the present one whole; the two are not merged.
         if (const std::optional<QStringList> categories = sponsor_categories_value(value))
             fields.save_choices.sponsor_categories = *categories;
     },
     [](const SettingsSave& save) -> Json {
         // An explicit array, so that no categories are written as [] and not as null.
         Json categories = Json::array();
         for (const QString& category : save.fields.save_choices.sponsor_categories)
             categories.push_back(text_json(category));
         return categories;
     }},
    {CONTAINER_MEMBER,
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (const std::optional<VideoContainer> container = container_value(value))
             fields.save_choices.container = *container;
     },
     [](const SettingsSave& save) -> Json {
         return text_json(container_word(save.fields.save_choices.container));
     }},
    {AUDIO_FORMAT_MEMBER,
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (const std::optional<AudioFormat> format = audio_format_value(value))
             fields.save_choices.audio = *format;
     },
     [](const SettingsSave& save) -> Json {
         return text_json(audio_format_word(save.fields.save_choices.audio));
     }},
    {AUDIO_KBPS_MEMBER,
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (const std::optional<int> kbps = audio_kbps_value(value))
             fields.save_choices.audio_kbps = *kbps;
     },
     [](const SettingsSave& save) -> Json {
         // Written whatever audio format stands beside it, so reading it back does not depend on
         // that format.
         return save.fields.save_choices.audio_kbps;
     }},
    {NAME_TEMPLATE_MEMBER,
     [](SettingsFields& fields, const Json* value, const Json&) {
         if (const std::optional<QString> name_template = name_template_value(value))
             fields.save_choices.name_template = *name_template;
     },
     [](const SettingsSave& save) -> Json {
         return text_json(save.fields.save_choices.name_template);
     }},
    {"presets",
     [](SettingsFields& fields, const Json* value, const Json&) {
         // A member that is there replaces the whole list, even one that is not an array, which
         // empties it. Only a missing member keeps the presets there are.
         if (value)
             fields.presets = presets_value(value);
     },
     [](const SettingsSave& save) -> Json {
         // An empty list is still written, as [], so that deleting the last preset lasts: reading
         // it back clears the list.
         return presets_json(save.fields.presets);
     }},
    // After "presets": it names one of them.
    {"default_preset",
     [](SettingsFields& fields, const Json* value, const Json&) {
         // Searches the presets held by now, so a name whose preset was refused on reading ends as
         // no default instead of pointing at nothing.
         if (value)
             fields.default_preset = default_preset_value(value, fields.presets);
     },
     [](const SettingsSave& save) -> Json {
         return text_json(save.fields.default_preset);
     }},
};

} // namespace

void apply_settings_document(const QByteArray& bytes, SettingsFields& fields) {
    // The fields are not reset first, so what most missing members leave behind is whatever the
    // caller passed in: the defaults, for fresh fields.
    apply_settings_members(SETTINGS_MEMBERS, bytes, fields);
}

QByteArray settings_document(const SettingsFields& fields, const QString& window_state,
                             const QString& window_geometry) {
    // The temporary SettingsSave and the references in it last until this call returns, which is
    // long enough as the result is a text of its own.
    return settings_members_text(SETTINGS_MEMBERS,
                                 SettingsSave{fields, window_state, window_geometry});
}
