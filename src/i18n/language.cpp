#include "i18n/language.h"

QString language_code(Language language) {
    return language == Language::ja ? QStringLiteral("ja") : QStringLiteral("en");
}

std::optional<Language> language_from_code(const QString& code) {
    if (code == u"ja")
        return Language::ja;
    if (code == u"en")
        return Language::en;
    return std::nullopt;
}

Language language_for_locale(const QString& locale_name) {
    return locale_name.toLower().startsWith(u"ja") ? Language::ja : Language::en;
}
