#include "analysis/format_rows.h"

#include <array>
#include <charconv>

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
    // to_chars rounds the exact binary value, an exact half to the even digit;
    // Qt's own number formatting would round such a half up.
    std::array<char, 512> digits{};
    const auto written =
        std::to_chars(digits.data(), digits.data() + digits.size(), n, std::chars_format::fixed, 1);
    return QString::fromLatin1(digits.data(), written.ptr - digits.data()) + u' ' + units[unit];
}

QStringList format_row_texts(const FormatItem& item, const QString& unknown_text) {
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

QString row_identifier(std::size_t index) {
    return QStringLiteral("fmt") + QString::number(index);
}
