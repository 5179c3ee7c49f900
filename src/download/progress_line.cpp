#include "download/progress_line.h"

#include <algorithm>
#include <charconv>

#include <QStringList>
#include <QStringView>

using namespace Qt::StringLiterals;

namespace {

// ASCII digits with at most one point: converted as QString::toDouble would,
// correctly rounded, at a fraction of its cost.
double decimal_value(QStringView digits) {
    char text[64];
    if (digits.size() > qsizetype(sizeof text))
        return digits.toDouble();
    for (qsizetype i = 0; i < digits.size(); ++i)
        text[i] = static_cast<char>(digits[i].unicode());
    double value = 0.0;
    const auto result = std::from_chars(text, text + digits.size(), value);
    return result.ec == std::errc() ? value : digits.toDouble();
}

bool is_ascii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool is_digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// What the pattern [0-9]+(\.[0-9]+)?% finds first, without the "%". A start
// inside a run of digits that failed ends where that run ends and fails alike.
std::optional<QStringView> percent_number(QStringView line) {
    const qsizetype size = line.size();
    qsizetype at = 0;
    while (at < size) {
        if (!is_digit(line[at])) {
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < size && is_digit(line[end]))
            ++end;
        if (end < size && line[end] == u'%')
            return line.sliced(at, end - at);
        if (end + 1 < size && line[end] == u'.' && is_digit(line[end + 1])) {
            qsizetype fraction = end + 1;
            while (fraction < size && is_digit(line[fraction]))
                ++fraction;
            if (fraction < size && line[fraction] == u'%')
                return line.sliced(at, fraction - at);
        }
        at = end;
    }
    return std::nullopt;
}

char16_t folded(QChar c) {
    const char16_t unit = c.unicode();
    return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
}

// Whether `needle`, lower-case ASCII, stands in `text` at `at`, with ASCII
// letters compared without case.
bool folded_at(QStringView text, qsizetype at, QLatin1StringView needle) {
    if (at + needle.size() > text.size())
        return false;
    for (qsizetype i = 0; i < needle.size(); ++i) {
        if (folded(text[at + i]) != char16_t(needle[i].unicode()))
            return false;
    }
    return true;
}

// The word after `label` in `line`, unless the engine wrote "Unknown" there.
QString word_after(const QString& line, QLatin1StringView label) {
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    const auto found = std::find(words.begin(), words.end(), label);
    if (found == words.end() || found + 1 == words.end() || (found + 1)->startsWith(u"Unknown"))
        return {};
    return *(found + 1);
}

} // namespace

std::optional<RowProgress> row_progress(const QString& line) {
    const std::optional<double> percent = progress_percent(line);
    if (!percent)
        return std::nullopt;
    return RowProgress{*percent, word_after(line, "at"_L1), word_after(line, "ETA"_L1)};
}

std::optional<double> progress_percent(const QString& line) {
    if (!line.contains(u"[download]"))
        return std::nullopt;
    const std::optional<QStringView> number = percent_number(line);
    if (!number)
        return std::nullopt;
    return decimal_value(*number);
}

// The engine's lines are nearly always ASCII, where lower-casing a copy first
// gives the same answer as comparing without case, at several times the cost.
std::optional<QString> phase_key(const QString& line) {
    const QString lowered = is_ascii(line) ? line : line.toLower();
    bool embedding = false;
    bool remux = false;
    for (qsizetype at = 0; at < lowered.size(); ++at) {
        switch (folded(lowered[at])) {
        case u'm':
            if (folded_at(lowered, at, "merging formats"_L1) || folded_at(lowered, at, "merger"_L1))
                return QStringLiteral("merging");
            break;
        case u'e':
            embedding = embedding || folded_at(lowered, at, "embedding thumbnail"_L1);
            break;
        case u'r':
            remux = remux || folded_at(lowered, at, "remuxing video"_L1);
            break;
        default:
            break;
        }
    }
    if (embedding)
        return QStringLiteral("embedding");
    if (remux)
        return QStringLiteral("remux");
    return std::nullopt;
}

std::optional<QString> audio_phase_key(const QString& line) {
    if (std::optional<QString> key = phase_key(line))
        return key;
    if (line.contains(u"[extractaudio]", Qt::CaseInsensitive))
        return QStringLiteral("extracting");
    return std::nullopt;
}

bool reports_existing_file(const QString& line) {
    return line.startsWith(u"[download] ") && line.endsWith(u" has already been downloaded");
}

QString without_trailing_space(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}
