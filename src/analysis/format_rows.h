#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "analysis/format_item.h"

// A size in bytes as a short text with one decimal and the largest fitting unit
// up to TB, such as "117.7 MB"; `fallback` for 0.
QString human_size(double n, const QString& fallback = QStringLiteral("Unknown"));

// The six column texts of an item's row: resolution, fps, codec, container,
// size (`unknown_text` when there is no estimate) and format id.
QStringList format_row_texts(const FormatItem& item, const QString& unknown_text);

// The row selected after a filling: the first VP9 row of at most 1080 lines,
// else the first row; nothing for an empty catalogue.
std::optional<std::size_t> preferred_row(const std::vector<FormatItem>& catalogue);

// "fmt" and the row's index in decimal.
QString row_identifier(std::size_t index);
