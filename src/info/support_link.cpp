#include "info/support_link.h"

#include "persistence/counts_as_set.h"
#include "persistence/json_document.h"

QString support_address(const AppConfig& config) {
    const nlohmann::ordered_json* value = set_member(config, "support_url");
    if (!value || !value->is_string())
        return {};
    return json_text(*value).trimmed();
}
