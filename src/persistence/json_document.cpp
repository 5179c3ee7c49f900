#include "persistence/json_document.h"

std::optional<nlohmann::ordered_json> parse_json_document(const QByteArray& bytes) {
    // The JSON library would skip a byte-order mark silently.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    auto document = nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (document.is_discarded())
        return std::nullopt;
    return document;
}

QString json_text(const nlohmann::ordered_json& value) {
    if (value.is_string())
        return to_qstring(value.get_ref<const std::string&>());
    return to_qstring(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

QString to_qstring(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string to_utf8(const QString& text) {
    return text.toStdString();
}
