#include "persistence/json_document.h"

#include <charconv>
#include <cstdint>
#include <simdjson.h>
#include <string>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";
constexpr std::string_view REPLACEMENT_ESCAPE = "\\ufffd";
constexpr std::size_t UNIT_ESCAPE_SIZE = REPLACEMENT_ESCAPE.size();

// simdjson counts the document itself as one level.
constexpr std::size_t SIMDJSON_DEPTH = JSON_DEPTH_LIMIT + 1;

// The UTF-16 unit that the escape \uXXXX at `at` names; nothing when none begins there.
std::optional<unsigned> escaped_unit(std::span<const char> text, std::size_t at) {
    if (at + UNIT_ESCAPE_SIZE > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return std::nullopt;
    const char* digits = text.data() + at + 2;
    const char* end = text.data() + at + UNIT_ESCAPE_SIZE;
    unsigned unit = 0;
    const auto [stop, error] = std::from_chars(digits, end, unit, 16);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return unit;
}

bool is_high_surrogate(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low_surrogate(unsigned unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The length of the escape that the backslash at `at` begins inside a text, a surrogate pair
// taken whole; a lone surrogate's escape is first made U+FFFD's. Any other escape is two
// characters long, or broken, which the parser refuses.
std::size_t ready_escape(std::span<char> text, std::size_t at) {
    const std::optional<unsigned> unit = escaped_unit(text, at);
    if (!unit)
        return 2;
    if (is_high_surrogate(*unit)) {
        const std::optional<unsigned> next = escaped_unit(text, at + UNIT_ESCAPE_SIZE);
        if (next && is_low_surrogate(*next))
            return 2 * UNIT_ESCAPE_SIZE;
    }
    if (is_high_surrogate(*unit) || is_low_surrogate(*unit))
        REPLACEMENT_ESCAPE.copy(text.data() + at, UNIT_ESCAPE_SIZE);
    return UNIT_ESCAPE_SIZE;
}

simdjson::error_code parse_within_limit(simdjson::dom::parser& parser,
                                        const simdjson::padded_string& text,
                                        simdjson::dom::element& document) {
    if (const simdjson::error_code error = parser.allocate(text.size(), SIMDJSON_DEPTH))
        return error;
    return parser.parse(text).get(document);
}

// The simdjson document rebuilt as the JSON library's own parse would have it. A
// non-negative integer is the library's unsigned number, as its reader makes it; a
// repeated name keeps its first place and takes the last value, as in its builder.
// simdjson counts no empty array or object as a level, the depth limit counts every one:
// `depth` is the number of arrays and objects around `element`.
Json to_json(simdjson::dom::element element, int depth) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::OBJECT: {
        if (depth >= JSON_DEPTH_LIMIT)
            throw JsonTooDeep();
        Json object(Json::value_t::object);
        auto& members = object.get_ref<Json::object_t&>();
        const simdjson::dom::object source = element.get_object().value_unsafe();
        members.reserve(source.size());
        for (const auto [name, value] : source) {
            std::string key(name);
            const auto place = members.find(key);
            if (place == members.end())
                members.emplace_back(std::move(key), to_json(value, depth + 1));
            else
                place->second = to_json(value, depth + 1);
        }
        return object;
    }
    case Type::ARRAY: {
        if (depth >= JSON_DEPTH_LIMIT)
            throw JsonTooDeep();
        Json array = Json::array();
        auto& items = array.get_ref<Json::array_t&>();
        const simdjson::dom::array source = element.get_array().value_unsafe();
        items.reserve(source.size());
        for (const simdjson::dom::element item : source)
            items.push_back(to_json(item, depth + 1));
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

JsonTooDeep::JsonTooDeep()
    : std::runtime_error("The JSON document nests deeper than the depth limit.") {}

bool ready_json_text(std::span<char> text) {
    int depth = 0;
    bool in_text = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (!in_text) {
            if (c == '"')
                in_text = true;
            else if ((c == '[' || c == '{') && ++depth > JSON_DEPTH_LIMIT)
                return false;
            else if (c == ']' || c == '}')
                --depth;
        } else if (c == '"') {
            in_text = false;
        } else if (c == '\\') {
            at += ready_escape(text, at) - 1;
        }
    }
    return true;
}

std::optional<nlohmann::ordered_json> parse_json_document(const QByteArray& bytes) {
    // The JSON library would skip a byte-order mark silently.
    if (bytes.startsWith(BYTE_ORDER_MARK))
        return std::nullopt;
    std::string text = bytes.toStdString();
    if (!ready_json_text(text))
        return std::nullopt;
    auto document = nlohmann::ordered_json::parse(text, nullptr, false);
    if (document.is_discarded())
        return std::nullopt;
    return document;
}

std::optional<nlohmann::ordered_json> parse_edited_json_document(const QByteArray& bytes) {
    return parse_json_document(bytes.startsWith(BYTE_ORDER_MARK) ? bytes.sliced(3) : bytes);
}

// simdjson keeps to the depth limit itself, so the usual document is read in one pass; only
// what it refuses (too deep, lone surrogates, errors) is readied and read again.
Json parse_json_text(std::string_view text) {
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    simdjson::dom::element document;
    simdjson::error_code error = parse_within_limit(parser, padded, document);
    if (error != simdjson::SUCCESS) {
        if (!ready_json_text(std::span<char>(padded.data(), padded.size())))
            throw JsonTooDeep();
        error = parse_within_limit(parser, padded, document);
    }
    if (error == simdjson::SUCCESS)
        return to_json(document, 0);
    // What simdjson refuses still (an error, an integer beyond 64 bits) goes to the library
    // itself, for its result or its own exception.
    return Json::parse(std::string_view(padded.data(), padded.size()));
}

QString json_text(const nlohmann::ordered_json& value) {
    if (value.is_string())
        return to_qstring(value.get_ref<const std::string&>());
    return to_qstring(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::optional<QString> text_member(const nlohmann::ordered_json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    return json_text(*found);
}

std::optional<QString> string_member(const nlohmann::ordered_json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return json_text(*found);
}

QString to_qstring(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string to_utf8(const QString& text) {
    return text.toStdString();
}
