#include "persistence/json_document.h"

#include <cstdint>
#include <simdjson.h>
#include <string>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

// The simdjson document rebuilt as the JSON library's own parse would have it. A
// non-negative integer is the library's unsigned number, as its reader makes it; a
// repeated name keeps its first place and takes the last value, as in its builder.
Json to_json(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT: {
        Json object(Json::value_t::object);
        auto& members = object.get_ref<Json::object_t&>();
        const simdjson::dom::object source = element.get_object().value_unsafe();
        members.reserve(source.size());
        for (const auto [name, value] : source) {
            std::string key(name);
            const auto place = members.find(key);
            if (place == members.end())
                members.emplace_back(std::move(key), to_json(value));
            else
                place->second = to_json(value);
        }
        return object;
    }
    case Type::ARRAY: {
        Json array = Json::array();
        auto& items = array.get_ref<Json::array_t&>();
        const simdjson::dom::array source = element.get_array().value_unsafe();
        items.reserve(source.size());
        for (const simdjson::dom::element item : source)
            items.push_back(to_json(item));
        return array;
    }
    case Type::INT64: {
        const std::int64_t number = element.get_int64().value_unsafe();
        if (number >= 0)
            return Json(static_cast<std::uint64_t>(number));
        return Json(number);
    }
    case Type::UINT64:
        return Json(element.get_uint64().value_unsafe());
    case Type::DOUBLE:
        return Json(element.get_double().value_unsafe());
    case Type::STRING:
        return Json(std::string(element.get_string().value_unsafe()));
    case Type::BOOL:
        return Json(element.get_bool().value_unsafe());
    case Type::NULL_VALUE:
        break;
    }
    return Json(nullptr);
}

} // namespace

std::optional<nlohmann::ordered_json> parse_json_document(const QByteArray& bytes) {
    // The JSON library would skip a byte-order mark silently.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return std::nullopt;
    auto document = nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (document.is_discarded())
        return std::nullopt;
    return document;
}

Json parse_json_text(std::string_view text) {
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(text);
    simdjson::dom::element document;
    if (parser.parse(padded).get(document) == simdjson::SUCCESS)
        return to_json(document);
    // What simdjson refuses (an error, an integer beyond 64 bits, nesting past its depth)
    // goes to the library itself, for its result or its own exception.
    return Json::parse(text);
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
