#include "download/file_name.h"

#include <algorithm>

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
