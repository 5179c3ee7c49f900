#include "i18n/number_text.h"

#include <array>
#include <charconv>

// Qt's own number formatting rounds an exact half up; to_chars does not.
QString one_decimal(double value) {
    std::array<char, 512> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                       std::chars_format::fixed, 1);
    return QString::fromLatin1(digits.data(), written.ptr - digits.data());
}
