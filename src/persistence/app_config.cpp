#include "persistence/app_config.h"

#include "persistence/json_document.h"

AppConfig default_app_config() {
    return AppConfig{{"support_url", ""}, {"github_repo", ""}, {"auto_check_updates", true}};
}

AppConfig app_config_from(const std::optional<QByteArray>& bytes) {
    AppConfig config = default_app_config();
    if (!bytes)
        return config;
    const auto document = parse_edited_json_document(*bytes);
    if (!document || !document->is_object())
        return config;
    for (const auto& [name, value] : document->items())
        config[name] = value;
    return config;
}
