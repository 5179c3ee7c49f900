#include "analysis/duration_text.h"

#include <optional>

#include "analysis/format_catalogue.h"
#include "persistence/counts_as_set.h"

namespace {

QString two_digits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Division rounded down, so that a negative duration still gives remainders
// between 0 and the divisor.
qint64 floor_div(qint64 a, qint64 b) {
    const qint64 quotient = a / b;
    return (a % b != 0 && a < 0) ? quotient - 1 : quotient;
}

// The remainder that goes with floor_div, taken directly: multiplying the
// quotient back overflows for the most negative durations.
qint64 floor_mod(qint64 a, qint64 b) {
    const qint64 remainder = a % b;
    return remainder < 0 ? remainder + b : remainder;
}

} // namespace

QString duration_text(const nlohmann::ordered_json* duration) {
    std::optional<qint64> seconds = 0;
    if (duration && counts_as_set(*duration))
        seconds = whole_number(*duration);
    if (!seconds)
        return QStringLiteral("-");
    const qint64 hours = floor_div(*seconds, 3600);
    const qint64 rest = floor_mod(*seconds, 3600);
    const qint64 minutes = rest / 60;
    const qint64 secs = rest % 60;
    if (hours != 0)
        return QString::number(hours) + u':' + two_digits(minutes) + u':' + two_digits(secs);
    return QString::number(minutes) + u':' + two_digits(secs);
}
