#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include <QByteArray>
#include <QString>

// One member of a settings file, knowing JSON and nothing of what its values mean. `read`
// takes the document's value of the member, or null when the document lacks it, with the whole
// object for a member read together with another; a member read with another has none. `write`
// gives the member's value from what a save writes.
template <typename Values, typename Saved = Values> struct SettingsMember {
    const char* name;
    void (*read)(Values& values, const nlohmann::ordered_json* value,
                 const nlohmann::ordered_json& object);
    nlohmann::ordered_json (*write)(const Saved& saved);
};

// The object a settings file holds; nothing for a file that is not readable at all or holds
// another JSON value. A leading byte-order mark is skipped (see parse_edited_json_document).
std::optional<nlohmann::ordered_json> settings_object(const QByteArray& bytes);

// `object` as a settings file is written: two-space indentation, non-ASCII written as itself,
// the platform's line breaks and none after the closing brace.
QByteArray settings_text(const nlohmann::ordered_json& object);

// What readers of members take: a member's text when it is one, and a whole number when it is
// one within `min` and `max`; nothing for any other value, or for no member.
std::optional<QString> text_value(const nlohmann::ordered_json* value);
std::optional<int> whole_number_within(const nlohmann::ordered_json* value, int min, int max);

// Each member by its own reader, in the order of `members`; a file that settings_object
// refuses changes nothing.
template <typename Members, typename Values>
void apply_settings_members(const Members& members, const QByteArray& bytes, Values& values) {
    const std::optional<nlohmann::ordered_json> object = settings_object(bytes);
    if (!object)
        return;
    for (const auto& member : members) {
        if (!member.read)
            continue;
        const auto found = object->find(member.name);
        member.read(values, found != object->end() ? &*found : nullptr, *object);
    }
}

// Every member, in the order of `members` and no other, in the written form of settings_text.
template <typename Members, typename Saved>
QByteArray settings_members_text(const Members& members, const Saved& saved) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& member : members)
        object[member.name] = member.write(saved);
    return settings_text(object);
}
