#include "analysis/format_rows.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "i18n/number_text.h"

QString human_size(double n, const QString& fallback) {
    if (n == 0.0)
        return fallback;
    static const std::array<QString, 5> units = {QStringLiteral("B"), QStringLiteral("KB"),
                                                 QStringLiteral("MB"), QStringLiteral("GB"),
                                                 QStringLiteral("TB")};
    std::size_t unit = 0;
    while (n >= 1024.0 && unit + 1 < units.size()) {
        n /= 1024.0;
        ++unit;
    }
    return one_decimal(n) + u' ' + units[unit];
}

namespace {

QStringList audio_row_texts(const FormatItem& item, const QString& unknown_text,
                            const QString& audio_only_text) {
    QString codec = item.codec;
    if (const qint64 kbps = std::llround(item.tbr); kbps > 0)
        codec += QStringLiteral(" / ") + QString::number(kbps) + QStringLiteral(" kbps");
    return {audio_only_text,
            QStringLiteral("-"),
            codec,
            item.ext,
            human_size(static_cast<double>(item.size), unknown_text),
            item.format_id};
}

} // namespace

QStringList format_row_texts(const FormatItem& item, const QString& unknown_text,
                             const QString& audio_only_text) {
    if (item.audio_only)
        return audio_row_texts(item, unknown_text, audio_only_text);
    const QString resolution =
        item.width.value_or(0) != 0
            ? QString(QString::number(*item.width) + u'\u00D7' + QString::number(item.height))
            : QString(QString::number(item.height) + u'p');
    QString codec = item.codec;
    if (!item.dynamic_range.isEmpty() && item.dynamic_range != QStringLiteral("SDR"))
        codec += QStringLiteral(" / ") + item.dynamic_range;
    return {resolution,
            item.fps == 0 ? QStringLiteral("-") : QString::number(item.fps),
            codec,
            item.ext,
            human_size(static_cast<double>(item.size), unknown_text),
            item.format_id};
}

std::optional<std::size_t> preferred_row(const std::vector<FormatItem>& catalogue) {
    if (catalogue.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        if (catalogue[i].codec == QStringLiteral("VP9") && catalogue[i].height <= 1080)
            return i;
    }
    return 0;
}

AnalysisSummary analysis_summary(const std::vector<FormatItem>& rows) {
    const auto audio = static_cast<std::size_t>(std::count_if(
        rows.begin(), rows.end(), [](const FormatItem& row) { return row.audio_only; }));
    if (audio == 0 || audio < rows.size())
        return {QStringLiteral("analysis_done"), rows.size() - audio};
    return {QStringLiteral("analysis_done_audio"), audio};
}

QString row_identifier(std::size_t index) {
    return QStringLiteral("fmt") + QString::number(index);
}
