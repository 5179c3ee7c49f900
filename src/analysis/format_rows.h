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
// size (`unknown_text` when there is no estimate) and format id. An audio row shows
// `audio_only_text` for its resolution, no frame rate, and its bit rate after the codec.
QStringList format_row_texts(const FormatItem& item, const QString& unknown_text,
                             const QString& audio_only_text);

// The row selected after a filling: the first VP9 row of at most 1080 lines,
// else the first row, which is the best audio row when the list has no video;
// nothing for an empty catalogue.
std::optional<std::size_t> preferred_row(const std::vector<FormatItem>& catalogue);

// What the status line says after an analysis: the catalogue key and the number that
// replaces its "{count}". The video formats are counted whenever the list has any.
struct AnalysisSummary {
    QString key;
    std::size_t count = 0;
};
AnalysisSummary analysis_summary(const std::vector<FormatItem>& rows);

// "fmt" and the row's index in decimal.
QString row_identifier(std::size_t index);
