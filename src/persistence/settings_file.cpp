#include "persistence/settings_file.h"

#include "analysis/subtitle_offers.h"
#include "persistence/counts_as_set.h"
#include "persistence/json_document.h"
#include "persistence/window_geometry.h"
#include "platform/secret_protection.h"

using nlohmann::ordered_json;

namespace {

// The drop-down's no-cookie entry in a window built in Japanese.
constexpr char NO_COOKIES_JA[] = "使用しない";

QString set_text_or_empty(const ordered_json& object, const char* name) {
    const ordered_json* value = set_member(object, name);
    return value ? json_text(*value) : QString();
}

// A language the engine could take for more than one, or for an option, is no preference.
void apply_subtitle_members(const ordered_json& object, SettingsFields& fields) {
    if (const auto language = object.find("subtitle_language");
        language != object.end() && language->is_string()) {
        const QString code = json_text(*language);
        if (code.isEmpty() || is_plain_language_code(code))
            fields.subtitle_language = code;
    }
    if (const auto way = object.find("subtitle_way"); way != object.end() && way->is_string()) {
        if (const auto choice = way_from_word(json_text(*way)))
            fields.subtitle_way = *choice;
    }
}

// Each network member by its own rule, as the Options window would have let it through: a
// value it would refuse leaves the member as it was.
void apply_network_members(const ordered_json& object, NetworkOptions& network) {
    if (const auto proxy = object.find("proxy"); proxy != object.end() && proxy->is_string()) {
        const QString text = json_text(*proxy);
        if (text.trimmed().isEmpty()) {
            network.proxy.clear();
            network.proxy_password.clear();
        } else if (const std::optional<ProxyAddress> address = parse_proxy_address(text)) {
            network.proxy = proxy_url(*address, false);
            network.proxy_password = address->password;
            const auto password = object.find("proxy_password");
            if (!address->user.isEmpty() && network.proxy_password.isEmpty() &&
                password != object.end() && password->is_string())
                network.proxy_password = unprotect_secret(json_text(*password)).value_or(QString());
        }
    }
    if (const auto limit = object.find("speed_limit"); limit != object.end() && limit->is_string())
        if (const std::optional<QString> stored = read_speed_limit(json_text(*limit)))
            network.speed_limit = *stored;
    if (const auto connections = object.find("parallel_connections");
        connections != object.end() && connections->is_number_integer()) {
        const auto count = connections->get<long long>();
        if (count >= MIN_PARALLEL_CONNECTIONS && count <= MAX_PARALLEL_CONNECTIONS)
            network.parallel_connections = static_cast<int>(count);
    }
}

} // namespace

void apply_settings_document(const QByteArray& bytes, SettingsFields& fields) {
    const auto document = parse_edited_json_document(bytes);
    if (!document || !document->is_object())
        return;
    const ordered_json& object = *document;

    if (const ordered_json* destination = set_member(object, "destination"))
        fields.destination = json_text(*destination);

    if (const auto thumbnail = object.find("embed_thumbnail"); thumbnail != object.end())
        fields.embed_thumbnail = counts_as_set(*thumbnail);

    if (const auto cookie = object.find("cookie_browser");
        cookie != object.end() && cookie->is_string()) {
        const std::string& browser = cookie->get_ref<const std::string&>();
        if (browser == "Firefox" || browser == "Chrome" || browser == "Edge" || browser == "None")
            fields.cookie_browser = to_qstring(browser);
        else if (browser == NO_COOKIES_JA)
            fields.cookie_browser = QStringLiteral("None");
    }

    if (const auto language = object.find("language");
        language != object.end() && language->is_string()) {
        if (const auto code = language_from_code(json_text(*language)))
            fields.language = *code;
    }

    if (const auto state = object.find("window_state");
        state != object.end() && state->is_string()) {
        const QString word = json_text(*state);
        if (word == u"normal" || word == u"zoomed")
            fields.saved_window_state = word;
    }

    if (const auto geometry = object.find("window_geometry");
        geometry != object.end() && geometry->is_string()) {
        const QString text = json_text(*geometry);
        if (parse_geometry(text)) {
            fields.saved_window_geometry = text;
            fields.last_normal_geometry = text;
        }
    }

    fields.skipped_update_version = set_text_or_empty(object, "skipped_update_version");
    fields.update_later_version = set_text_or_empty(object, "update_later_version");
    fields.update_later_date = set_text_or_empty(object, "update_later_date");

    if (const auto quality = object.find("playlist_quality");
        quality != object.end() && quality->is_string()) {
        if (const auto choice = quality_from_word(json_text(*quality)))
            fields.playlist_quality = *choice;
    }

    if (const auto parallel = object.find("parallel_downloads");
        parallel != object.end() && parallel->is_number_integer()) {
        const auto count = parallel->get<long long>();
        if (count >= 1 && count <= 4)
            fields.parallel_downloads = static_cast<int>(count);
    }

    apply_subtitle_members(object, fields);
    apply_network_members(object, fields.network);
}

QByteArray settings_document(const SettingsFields& fields, const QString& window_state,
                             const QString& window_geometry) {
    const ordered_json document{
        {"destination", to_utf8(fields.destination.trimmed())},
        {"embed_thumbnail", fields.embed_thumbnail},
        {"cookie_browser", to_utf8(fields.cookie_browser)},
        {"language", to_utf8(language_code(fields.language))},
        {"window_state", to_utf8(window_state)},
        {"window_geometry", to_utf8(window_geometry)},
        {"skipped_update_version", to_utf8(fields.skipped_update_version)},
        {"update_later_version", to_utf8(fields.update_later_version)},
        {"update_later_date", to_utf8(fields.update_later_date)},
        {"playlist_quality", to_utf8(quality_word(fields.playlist_quality))},
        {"parallel_downloads", fields.parallel_downloads},
        {"subtitle_language", to_utf8(fields.subtitle_language)},
        {"subtitle_way", to_utf8(way_word(fields.subtitle_way))},
        {"proxy", to_utf8(fields.network.proxy)},
        {"proxy_password", to_utf8(protect_secret(fields.network.proxy_password))},
        {"speed_limit", to_utf8(fields.network.speed_limit)},
        {"parallel_connections", fields.network.parallel_connections},
    };
    QByteArray text = QByteArray::fromStdString(
        document.dump(2, ' ', false, ordered_json::error_handler_t::replace));
#ifdef _WIN32
    text.replace("\n", "\r\n");
#endif
    return text;
}
