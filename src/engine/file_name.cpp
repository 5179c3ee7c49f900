#include "engine/file_name.h"

#include <algorithm>

#include <QDir>

#include "persistence/json_document.h"

namespace {

bool refused_by_windows(QChar character) {
    return character.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(character);
}

// Compared without QRegularExpression, which would run on the playlist worker: under Wine the
// JIT stack it leaves crashes a worker's end.
bool reserved_device_name(const QString& stem) {
    if (stem == u"AUX" || stem == u"CON" || stem == u"NUL" || stem == u"PRN")
        return true;
    return stem.size() == 4 && (stem.startsWith(u"COM") || stem.startsWith(u"LPT")) &&
           stem[3] >= u'1' && stem[3] <= u'9';
}

} // namespace

QString sanitize_windows_filename(const QString& title) {
    QString name = title.isEmpty() ? QStringLiteral("video") : title;
    for (QChar& character : name)
        if (refused_by_windows(character))
            character = u'_';
    while (name.endsWith(u' ') || name.endsWith(u'.'))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("video");
    if (reserved_device_name(name.section(u'.', 0, 0).toUpper()))
        name.prepend(u'_');
    return name;
}

bool is_plain_file_name(const QString& name) {
    if (name == u"." || name == u"..")
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar character) {
        return character == u'/' || character == u'\\' || character == u':';
    });
}

bool is_plain_relative_path(const QString& path) {
    const QStringList names = path.split(u'/');
    return std::all_of(names.cbegin(), names.cend(), [](const QString& name) {
        return !name.isEmpty() && is_plain_file_name(name);
    });
}

namespace {

// A name's bytes on Linux, its UTF-16 units on Windows.
constexpr qsizetype NAME_LIMIT = 255;
// PATH_MAX and MAX_PATH, their ending zero aside.
constexpr qsizetype POSIX_PATH_LIMIT = 4095;
constexpr qsizetype WINDOWS_PATH_LIMIT = 259;

} // namespace

int file_stem_budget_for(const QString& absolute_folder, FileSystem system) {
    const bool windows = system == FileSystem::windows;
    // The folder and the separator before the name.
    const qsizetype folder =
        (windows ? absolute_folder.size() : absolute_folder.toUtf8().size()) + 1;
    const qsizetype name =
        std::min(NAME_LIMIT, (windows ? WINDOWS_PATH_LIMIT : POSIX_PATH_LIMIT) - folder);
    return static_cast<int>(
        std::max<qsizetype>(name - FILE_NAME_SUFFIX_ROOM, MINIMUM_FILE_STEM_BUDGET));
}

int file_stem_budget(const QString& dest) {
    return file_stem_budget_for(QDir(dest).absolutePath(), NATIVE_FILE_SYSTEM);
}

QString fitted_file_stem(const QString& stem, int budget) {
    const QByteArray bytes = stem.toUtf8();
    if (bytes.size() <= budget)
        return stem;
    // Back from the first byte left out to the first byte of its character.
    qsizetype end = std::max(budget, 0);
    while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0U) == 0x80U)
        --end;
    return QString::fromUtf8(bytes.first(end));
}

QStringList file_name_arguments(const QString& dest) {
    // "S" makes the title safe before "B" cuts its UTF-8 at a character boundary, so that the
    // count holds for the name: the engine's safe forms of "?" or ":" take three bytes. The
    // engine makes the cut text safe once more, which leaves it as it is.
    // A title or description cut inside an emoji keeps half a surrogate pair, which neither a
    // file name nor ffmpeg's tags can hold: it becomes U+FFFD first, as the app reads it from
    // the engine's answer.
    const QString field = FILE_STEM_FIELD;
    return {QStringLiteral("--replace-in-metadata"),
            QStringLiteral("title,description"),
            QStringLiteral("[\\ud800-\\udfff]"),
            QStringLiteral("\uFFFD"),
            QStringLiteral("--parse-metadata"),
            u"%(title)S:(?P<" + field + u">.*)",
            QStringLiteral("-o"),
            u"%(" + field + u")." + QString::number(file_stem_budget(dest)) + u"B.%(ext)s"};
}

QString engine_file_stem(const QString& name, const QString& extension) {
    // The engine names the file inside its output folder, if a setting of its own
    // gives one; on Windows it joins the two with a backslash.
    const QString file = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    const QString suffix = u'.' + extension;
    if (extension.isEmpty() || file.size() <= suffix.size() || !file.endsWith(suffix))
        return {};
    return file.chopped(suffix.size());
}

namespace {

// The member's text when it is present and not empty.
QString member_text(const nlohmann::ordered_json& document, const char* name) {
    return text_member(document, name).value_or(QString());
}

// The engine's name for the file, its folder and extension taken off; empty when
// it gave none or the name does not end in the document's extension.
QString engine_stem(const nlohmann::ordered_json& document) {
    return engine_file_stem(member_text(document, "filename"), member_text(document, "ext"));
}

} // namespace

QString expected_file_name(const nlohmann::ordered_json& document, const QString& extension,
                           int stem_budget) {
    QString stem = engine_stem(document);
    if (stem.isEmpty())
        stem = sanitize_windows_filename(member_text(document, "title"));
    return fitted_file_stem(stem, stem_budget) + u'.' + extension;
}
