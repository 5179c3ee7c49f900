#include "persistence/settings_file.h"

#include "persistence/json_document.h"

using nlohmann::ordered_json;

std::optional<ordered_json> settings_object(const QByteArray& bytes) {
    std::optional<ordered_json> document = parse_edited_json_document(bytes);
    if (!document || !document->is_object())
        return std::nullopt;
    return document;
}

QByteArray settings_text(const ordered_json& object) {
    QByteArray text = QByteArray::fromStdString(
        object.dump(2, ' ', false, ordered_json::error_handler_t::replace));
#ifdef _WIN32
    text.replace("\n", "\r\n");
#endif
    return text;
}

std::optional<QString> text_value(const ordered_json* value) {
    if (!value || !value->is_string())
        return std::nullopt;
    return json_text(*value);
}

std::optional<int> whole_number_within(const ordered_json* value, int min, int max) {
    if (!value || !value->is_number_integer())
        return std::nullopt;
    const auto number = value->get<long long>();
    if (number < min || number > max)
        return std::nullopt;
    return static_cast<int>(number);
}
