// The "duration" member of the video information as the information panel shows it.

#include <QRegularExpression>

#include "analysis/duration_text.h"
#include "analysis/format_catalogue.h"
#include "fuzz_check.h"
#include "persistence/counts_as_set.h"
#include "persistence/json_document.h"

namespace {

// Wide enough that the parts of any 64-bit duration add up without overflowing.
__extension__ using Wide = __int128;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto value = parse_json_document(fuzz_bytes(data, size));
    if (!value)
        return 0;
    const QString text = duration_text(&*value);
    std::optional<qint64> seconds = 0;
    if (counts_as_set(*value))
        seconds = whole_number(*value);
    if (!seconds) {
        fuzz_check(text == u"-", "no whole number gives -");
        return 0;
    }

    static const QRegularExpression form(
        QStringLiteral("\\A(?:(-?[0-9]+):([0-5][0-9])|(-?[0-9]+):([0-5][0-9]):([0-5][0-9]))\\z"));
    const QRegularExpressionMatch match = form.match(text);
    fuzz_check(match.hasMatch(), "m:ss or h:mm:ss");
    // The parts add up to the duration again.
    Wide total = 0;
    if (match.hasCaptured(1)) {
        fuzz_check(match.captured(1).toLongLong() >= 0, "minutes alone are never negative");
        total = Wide{match.captured(1).toLongLong()} * 60 + match.captured(2).toLongLong();
    } else {
        const qint64 hours = match.captured(3).toLongLong();
        fuzz_check(hours != 0, "hours are shown only when there are some");
        total = Wide{hours} * 3600 + Wide{match.captured(4).toLongLong()} * 60 +
                match.captured(5).toLongLong();
    }
    fuzz_check(total == *seconds, "the parts add up to the duration");
    return 0;
}
