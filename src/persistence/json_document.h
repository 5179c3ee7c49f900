#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include <QByteArray>
#include <QString>

// The deepest nesting of arrays and objects that any reader takes, far beyond anything real:
// the JSON library copies, compares and writes values recursively, and a value nested a
// hundred thousand deep exhausts the stack.
inline constexpr int JSON_DEPTH_LIMIT = 256;

// Thrown by parse_json_text for a document nested deeper than JSON_DEPTH_LIMIT.
class JsonTooDeep final : public std::runtime_error {
public:
    JsonTooDeep();
};

// Readies JSON text for either parser, in place. False when arrays and objects nest deeper
// than JSON_DEPTH_LIMIT, counted outside texts as a parser counts them, so that no reader
// builds such a value at all. Otherwise true, with each escape of a lone UTF-16 surrogate,
// which both parsers refuse and which sites leave when they cut a text inside an emoji,
// replaced by that of U+FFFD, of the same length.
bool ready_json_text(std::span<char> text);

// Parses a whole file's bytes as one JSON document. Invalid UTF-8, invalid JSON, nesting
// deeper than JSON_DEPTH_LIMIT and a leading byte-order mark all give nothing: the app's own
// files are UTF-8 without one. A lone surrogate's escape reads as U+FFFD.
std::optional<nlohmann::ordered_json> parse_json_document(const QByteArray& bytes);

// As parse_json_document, for the files a user may edit by hand: a leading byte-order mark,
// which older Notepad writes, is skipped.
std::optional<nlohmann::ordered_json> parse_edited_json_document(const QByteArray& bytes);

// Parses JSON text as nlohmann::ordered_json::parse does, with an equal result and the same
// exceptions, in a tenth of the time for large documents; but a lone surrogate's escape reads
// as U+FFFD, and nesting deeper than JSON_DEPTH_LIMIT throws JsonTooDeep.
nlohmann::ordered_json parse_json_text(std::string_view text);

// The text of a JSON value: a text as itself, anything else in its JSON form.
QString json_text(const nlohmann::ordered_json& value);
// The text of the member `name` of `object`: nothing when it is absent or null.
std::optional<QString> text_member(const nlohmann::ordered_json& object, const char* name);
// The same for a member that must be a JSON text: nothing for any other value.
std::optional<QString> string_member(const nlohmann::ordered_json& object, const char* name);

QString to_qstring(const std::string& utf8);
std::string to_utf8(const QString& text);
