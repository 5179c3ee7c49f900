#include "platform/system_locale.h"

#include <clocale>

#include <QLocale>

QString system_locale_name() {
    // Qt sets the C locale from the environment at start; "C" and "POSIX" name
    // no language, so the user's default locale is asked instead.
    if (const char* name = std::setlocale(LC_CTYPE, nullptr)) {
        QString current = QString::fromLocal8Bit(name);
        if (!current.isEmpty() && current != u"C" && current != u"POSIX")
            return current;
    }
    return QLocale::system().name();
}
