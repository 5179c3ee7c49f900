#include "info/license_text.h"

#include <algorithm>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/line_splitter.h"
#include "i18n/text_pair.h"

namespace {

constexpr TextPair NOT_FOUND{
    "ライセンス文書が見つかりません。build_portable.batを再実行してください。",
    "License documents were not found. Please run build_portable.bat again."};

// Names compared after lower-casing, by code point; the names themselves settle a tie.
bool name_before(const QString& a, const QString& b) {
    const QList<uint> lower_a = a.toLower().toUcs4();
    const QList<uint> lower_b = b.toLower().toUcs4();
    if (lower_a != lower_b)
        return lower_a < lower_b;
    return a.toUcs4() < b.toUcs4();
}

// The file's text with CR LF and lone CRs read as line breaks, or nothing when it cannot be
// read (a folder, a broken link, no permission).
std::optional<QString> read_text(const QString& path) {
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // The same reading as the engine's output: undecodable bytes become U+FFFD.
    return decode_output(bytes);
}

} // namespace

QString license_text(const QString& folder, Language language) {
    const QDir dir(folder);
    QStringList names;
    if (dir.exists()) {
        // Every kind of entry is listed: one that is not a readable file is skipped below.
        names =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.removeIf([](const QString& name) {
            return !name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive);
        });
        std::sort(names.begin(), names.end(), name_before);
    }
    QStringList blocks;
    for (const QString& name : names) {
        if (const std::optional<QString> text = read_text(dir.filePath(name)))
            blocks << QStringLiteral("===== ") + name + QStringLiteral(" =====\n") + *text;
    }
    if (blocks.isEmpty())
        return in_language(language, NOT_FOUND);
    return blocks.join(QStringLiteral("\n\n"));
}
