// Version texts as the update check compares them: the release's tag against this version.
// The input holds two texts separated by the first line break.

#include <compare>

#include <QStringList>

#include "base/version_tuple.h"
#include "fuzz_check.h"

namespace {

bool well_formed(const VersionTuple& tuple) {
    if (tuple.empty() || tuple.size() > 4)
        return false;
    for (const VersionNumber& number : tuple) {
        const QString& digits = number.digits();
        if (digits.isEmpty() || (digits.size() > 1 && digits.front() == u'0'))
            return false;
        for (const QChar digit : digits)
            if (digit < u'0' || digit > u'9')
                return false;
    }
    return true;
}

QString dotted(const VersionTuple& tuple) {
    QStringList parts;
    for (const VersionNumber& number : tuple)
        parts << number.digits();
    return parts.join(u'.');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString input = QString::fromUtf8(fuzz_bytes(data, size));
    const qsizetype newline = input.indexOf(u'\n');
    const QString first = newline < 0 ? input : input.first(newline);
    const QString second = newline < 0 ? QString() : input.sliced(newline + 1);

    const VersionTuple a = version_tuple(first);
    const VersionTuple b = version_tuple(second);
    fuzz_check(well_formed(a) && well_formed(b), "one to four numbers without leading zeros");
    fuzz_check(version_tuple(dotted(a)) == a, "a tuple written with dots reads back the same");
    const std::strong_ordering forward = a <=> b;
    const std::strong_ordering backward = b <=> a;
    fuzz_check(std::is_lt(forward) == std::is_gt(backward) &&
                   std::is_eq(forward) == std::is_eq(backward),
               "comparing the other way round gives the opposite order");
    fuzz_check(std::is_eq(forward) == (a == b), "equal in order means equal");
    fuzz_check(version_tuple(std::nullopt) == VersionTuple{VersionNumber(0)},
               "a missing text is version 0");

    // Short numbers compare as integers do.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i].digits().size() > 18 || b[i].digits().size() > 18)
            break;
        const qint64 x = a[i].digits().toLongLong();
        const qint64 y = b[i].digits().toLongLong();
        fuzz_check((a[i] <=> b[i]) == (x <=> y), "numbers compare by value");
    }
    return 0;
}
