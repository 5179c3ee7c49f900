// The video's title as it becomes the name of the downloaded file.

#include <QRegularExpression>

#include "engine/file_name.h"
#include "fuzz_check.h"

namespace {

bool refused_by_windows(QChar character) {
    return character.unicode() < 0x20 || QStringView(u"<>:\"/\\|?*").contains(character);
}

bool reserved_device_name(const QString& name) {
    static const QRegularExpression reserved(
        QStringLiteral("\\A(?:AUX|CON|NUL|PRN|COM[1-9]|LPT[1-9])\\z"));
    return reserved.match(name.section(u'.', 0, 0).toUpper()).hasMatch();
}

// The name cut to `budget` bytes: as long as it can be, at a character boundary.
void check_fitted(const QString& name, int budget) {
    const QString fitted = fitted_file_stem(name, budget);
    const QByteArray bytes = fitted.toUtf8();
    fuzz_check(name.startsWith(fitted) && name.toUtf8().startsWith(bytes),
               "the cut keeps the name's beginning, at a character boundary");
    fuzz_check(bytes.size() <= budget, "the cut fits the budget");
    if (fitted.size() < name.size()) {
        const qsizetype next = name.at(fitted.size()).isHighSurrogate() ? 2 : 1;
        fuzz_check(bytes.size() + name.mid(fitted.size(), next).toUtf8().size() > budget,
                   "the cut keeps every character that fits");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString title = QString::fromUtf8(fuzz_bytes(data, size));
    const QString name = sanitize_windows_filename(title);
    fuzz_check(!name.isEmpty(), "never empty");
    for (const QChar character : name)
        fuzz_check(!refused_by_windows(character), "no character Windows refuses");
    fuzz_check(!name.endsWith(u' ') && !name.endsWith(u'.'), "no space or full stop at the end");
    fuzz_check(!reserved_device_name(name), "no reserved device name");
    fuzz_check(sanitize_windows_filename(name) == name, "an accepted name stays as it is");
    fuzz_check(name.size() >= title.size() || title.isEmpty() || title.endsWith(u' ') ||
                   title.endsWith(u'.'),
               "only the end loses characters");
    for (const int budget : {1, 4, 32, 180})
        check_fitted(name, budget);
    return 0;
}
