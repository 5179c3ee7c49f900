#include "download/file_name.h"

#include <algorithm>

#include <QRegularExpression>

#include "persistence/json_document.h"

namespace {

bool refused_by_windows(QChar character) {
    return character.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(character);
}

bool reserved_device_name(const QString& stem) {
    static const QRegularExpression reserved(
        QStringLiteral("\\A(AUX|CON|NUL|PRN|COM[1-9]|LPT[1-9])\\z"));
    return reserved.match(stem).hasMatch();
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
QString text_member(const nlohmann::ordered_json& document, const char* name) {
    const auto found = document.find(name);
    return found == document.end() || found->is_null() ? QString() : json_text(*found);
}

// The engine's name for the file, its folder and extension taken off; empty when
// it gave none or the name does not end in the document's extension.
QString engine_stem(const nlohmann::ordered_json& document) {
    return engine_file_stem(text_member(document, "filename"), text_member(document, "ext"));
}

} // namespace

QString expected_file_name(const nlohmann::ordered_json& document, const QString& extension) {
    QString stem = engine_stem(document);
    if (stem.isEmpty())
        stem = sanitize_windows_filename(text_member(document, "title"));
    return stem + u'.' + extension;
}
