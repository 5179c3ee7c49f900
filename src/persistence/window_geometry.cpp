#include "persistence/window_geometry.h"

#include <algorithm>

#include <QRegularExpression>

namespace {

constexpr qint64 VISIBLE_MARGIN_X = 120;
constexpr qint64 VISIBLE_MARGIN_Y = 60;

// Digit runs too long for a whole number saturate; clamping brings them back.
qint64 whole_number(QStringView digits) {
    constexpr qint64 LIMIT = 1'000'000'000'000;
    if (digits.size() > 12)
        return LIMIT;
    return digits.toLongLong();
}

qint64 signed_number(QStringView sign, QStringView digits) {
    const qint64 value = whole_number(digits);
    return sign == u"-" ? -value : value;
}

} // namespace

std::optional<Geometry> parse_geometry(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("\\A([0-9]+)x([0-9]+)([+-])([0-9]+)([+-])([0-9]+)\\z"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return Geometry{whole_number(match.capturedView(1)), whole_number(match.capturedView(2)),
                    signed_number(match.capturedView(3), match.capturedView(4)),
                    signed_number(match.capturedView(5), match.capturedView(6))};
}

bool is_window_state(const QString& word) {
    return word == u"normal" || word == u"zoomed";
}

QString geometry_text(const Geometry& geometry) {
    const auto position = [](qint64 value) -> QString {
        return (value < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
               QString::number(value < 0 ? -value : value);
    };
    return QString::number(geometry.width) + u'x' + QString::number(geometry.height) +
           position(geometry.x) + position(geometry.y);
}

QString safe_geometry(const QString& text, const QRect& virtual_screen) {
    const std::optional<Geometry> parsed = parse_geometry(text);
    if (!parsed)
        return QString::fromLatin1(FALLBACK_GEOMETRY);
    Geometry geometry = *parsed;
    const qint64 vx = virtual_screen.x();
    const qint64 vy = virtual_screen.y();
    const qint64 vw = virtual_screen.width();
    const qint64 vh = virtual_screen.height();

    geometry.width = std::max<qint64>(
        MIN_WINDOW_WIDTH, std::min(geometry.width, std::max<qint64>(MIN_WINDOW_WIDTH, vw)));
    geometry.height = std::max<qint64>(
        MIN_WINDOW_HEIGHT, std::min(geometry.height, std::max<qint64>(MIN_WINDOW_HEIGHT, vh)));
    // Where a lower and an upper bound cross, the upper one is applied last and wins.
    geometry.x = std::max(geometry.x, vx - geometry.width + VISIBLE_MARGIN_X);
    geometry.x = std::min(geometry.x, vx + vw - VISIBLE_MARGIN_X);
    geometry.y = std::max(geometry.y, vy);
    geometry.y = std::min(geometry.y, vy + vh - VISIBLE_MARGIN_Y);
    return geometry_text(geometry);
}
