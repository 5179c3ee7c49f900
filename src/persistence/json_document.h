#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include <QByteArray>
#include <QString>

// Parses a whole file's bytes as one JSON document. Invalid UTF-8, invalid JSON
// and a leading byte-order mark all give nothing: the files are UTF-8 without one.
std::optional<nlohmann::ordered_json> parse_json_document(const QByteArray& bytes);

// Parses JSON text as nlohmann::ordered_json::parse does, with an equal result
// and the same exceptions, in a tenth of the time for large documents.
nlohmann::ordered_json parse_json_text(std::string_view text);

// The text of a JSON value: a text as itself, anything else in its JSON form.
QString json_text(const nlohmann::ordered_json& value);

QString to_qstring(const std::string& utf8);
std::string to_utf8(const QString& text);
