#include "download/progress_line.h"

#include <QRegularExpression>

std::optional<double> progress_percent(const QString& line) {
    if (!line.contains(u"[download]") || !line.contains(u'%'))
        return std::nullopt;
    static const QRegularExpression number(QStringLiteral("([0-9]+(?:\\.[0-9]+)?)%"));
    const QRegularExpressionMatch match = number.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toDouble();
}

std::optional<QString> phase_key(const QString& line) {
    const QString lowered = line.toLower();
    if (lowered.contains(u"merging formats") || lowered.contains(u"merger"))
        return QStringLiteral("merging");
    if (lowered.contains(u"embedding thumbnail"))
        return QStringLiteral("embedding");
    if (lowered.contains(u"remuxing video"))
        return QStringLiteral("remux");
    return std::nullopt;
}

QString without_trailing_space(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}
