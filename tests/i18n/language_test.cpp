#include <gtest/gtest.h>

#include "i18n/language.h"
#include "support/qt_printers.h"

TEST(Language, StartupLanguageFromLocaleName) {
    struct Case {
        const char* locale;
        Language expected;
    };
    const Case cases[] = {
        {"ja_JP", Language::ja}, {"ja_JP.UTF-8", Language::ja},
        {"JA_jp", Language::ja}, {"Japanese_Japan.932", Language::ja},
        {"ja", Language::ja},    {"en_US.UTF-8", Language::en},
        {"de_DE", Language::en}, {"C", Language::en},
        {"", Language::en},      {"j", Language::en},
    };
    for (const Case& c : cases)
        EXPECT_EQ(language_for_locale(QString::fromLatin1(c.locale)), c.expected) << c.locale;
}

TEST(Language, CodesAreAcceptedOnlyExactly) {
    EXPECT_EQ(language_from_code(QStringLiteral("ja")), Language::ja);
    EXPECT_EQ(language_from_code(QStringLiteral("en")), Language::en);
    for (const char* rejected : {"jp", "JA", "En", " en", ""})
        EXPECT_EQ(language_from_code(QString::fromLatin1(rejected)), std::nullopt) << rejected;
    EXPECT_EQ(language_code(Language::ja), u"ja");
    EXPECT_EQ(language_code(Language::en), u"en");
}
