/*
 * Reads version numbers out of free text and orders them by value. version_tuple cuts the text
 * into runs of digits, and each VersionNumber drops its leading zeros, which both the defaulted
 * equality and the ordering by length rely on.
 */
#include "base/version_tuple.h"

namespace {

constexpr std::size_t MAX_NUMBERS = 4;

bool is_digit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

VersionNumber::VersionNumber(QStringView digits) {
    qsizetype first = 0;
    // Stopping before the last digit keeps a zero: "08" becomes "8" and "000" becomes "0".
    while (first < digits.size() - 1 && digits[first] == u'0')
        ++first;
    digits_ = digits.sliced(first).toString();
}

VersionNumber::VersionNumber(std::uint64_t value)
    : digits_(QString::number(value)) {}

// Without leading zeros the longer run is the larger number.
std::strong_ordering operator<=>(const VersionNumber& a, const VersionNumber& b) {
    if (a.digits_.size() != b.digits_.size())
        return a.digits_.size() <=> b.digits_.size();
    // At equal length, text order is number order; "10" against "9" was already settled by length.
    const int order = a.digits_.compare(b.digits_);
    return order <=> 0;
}

// "v2024.08.06" gives (2024, 8, 6).
VersionTuple version_tuple(const std::optional<QString>& text) {
    VersionTuple numbers;
    if (text) {
        const QString& value = *text;
        qsizetype index = 0;
        while (index < value.size() && numbers.size() < MAX_NUMBERS) {
            if (!is_digit(value[index])) {
                ++index;
                continue;
            }
            const qsizetype start = index;
            while (index < value.size() && is_digit(value[index]))
                ++index;
            numbers.emplace_back(QStringView(value).sliced(start, index - start));
        }
    }
    if (numbers.empty())
        numbers.emplace_back(std::uint64_t{0});
    return numbers;
}
