/*
 * Converts between the time a user types and seconds. parse_clip_time normalises the text, matches
 * it against one pattern and checks the ranges the pattern cannot; clip_time_text goes the other
 * way. Both work to the millisecond.
 */
#include "download/clip_time.h"

#include <cmath>

#include <QRegularExpression>

namespace {

// Hours, then minutes, then the seconds with their fraction; a colon form has two-digit
// seconds, and two-digit minutes after hours.
const QRegularExpression& time_pattern() {
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(?:(?:(?<hours>[0-9]+):(?<minutes>[0-9]{2})|(?<lone_minutes>[0-9]{1,2})):(?<seconds>[0-9]{2})|(?<plain>[0-9]+))(?<fraction>\.[0-9]+)?$)"));
    return pattern;
}

} // namespace

std::optional<double> parse_clip_time(const QString& text) {
    // This compatibility form also turns a full-width colon into the ASCII one the pattern
    // expects.
    const QString typed = text.normalized(QString::NormalizationForm_KC).trimmed();
    const QRegularExpressionMatch match = time_pattern().match(typed);
    if (!match.hasMatch())
        return std::nullopt;
    // A group that took no part in the match counts as 0, so the sums below need no case for each
    // form.
    const auto number = [&match](QStringView name) {
        const QString digits = match.captured(name);
        return digits.isEmpty() ? 0.0 : digits.toDouble();
    };
    double seconds = 0.0;
    if (match.hasCaptured(u"plain")) {
        seconds = number(u"plain");
    } else {
        // At most one of the two minute groups is captured, so the sum is simply that one.
        const double minutes = number(u"minutes") + number(u"lone_minutes");
        const double secs = number(u"seconds");
        if (minutes >= 60.0 || secs >= 60.0)
            return std::nullopt;
        seconds = number(u"hours") * 3600.0 + minutes * 60.0 + secs;
    }
    seconds += match.hasCaptured(u"fraction") ? match.captured(u"fraction").toDouble() : 0.0;
    // Rounding comes before the limit, so the value compared is the one returned.
    seconds = std::round(seconds * 1000.0) / 1000.0;
    // A very long run of digits can convert to infinity, which is refused here.
    if (!std::isfinite(seconds) || seconds > MAX_CLIP_SECONDS)
        return std::nullopt;
    return seconds;
}

QString clip_time_text(double seconds) {
    // Rounding the whole time first lets a fraction carry over: 59.9996 becomes 60000 ms and reads
    // "1:00", not "0:60".
    const auto milliseconds = static_cast<qint64>(std::llround(seconds * 1000.0));
    const qint64 whole = milliseconds / 1000;
    const qint64 fraction = milliseconds % 1000;
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole / 60 % 60;
    const qint64 secs = whole % 60;
    QString text = hours > 0
                       ? QStringLiteral("%1:%2:%3")
                             .arg(hours)
                             .arg(minutes, 2, 10, QLatin1Char('0'))
                             .arg(secs, 2, 10, QLatin1Char('0'))
                       : QStringLiteral("%1:%2").arg(minutes).arg(secs, 2, 10, QLatin1Char('0'));
    if (fraction != 0) {
        // Padding to three digits keeps the place value: 50 ms is "050", then "05" once the end
        // zeros go, so 80.05 reads "1:20.05".
        QString digits = QStringLiteral("%1").arg(fraction, 3, 10, QLatin1Char('0'));
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += u'.' + digits;
    }
    return text;
}
