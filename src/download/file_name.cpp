#include "download/file_name.h"

#include <QRegularExpression>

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
