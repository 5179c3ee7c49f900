#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "info/license_text.h"
#include "info/terms_text.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/test_paths.h"

namespace {

const QString FALLBACK_EN =
    QStringLiteral("License documents were not found. Please run build_portable.bat again.");
const QString FALLBACK_JA =
    QStringLiteral("ライセンス文書が見つかりません。build_portable.batを再実行してください。");

QString block(const QString& name, const QString& text) {
    return QStringLiteral("===== ") + name + QStringLiteral(" =====\n") + text;
}

// A licences folder holding `files`, name to bytes.
class LicensesFolder {
public:
    explicit LicensesFolder(const QList<std::pair<QString, QByteArray>>& files) {
        for (const auto& [name, bytes] : files)
            write_file(dir_.filePath(name), bytes);
    }
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

} // namespace

TEST(LicenseText, TextFilesInLowerCasedNameOrderOthersLeftOut) {
    const LicensesFolder folder({{QStringLiteral("b.txt"), "bee\n"},
                                 {QStringLiteral("A.txt"), "ay\n"},
                                 {QStringLiteral("_notes.txt"), "notes"},
                                 {QStringLiteral("readme.md"), "not a licence\n"},
                                 {QStringLiteral("LICENSE.TXT"), "capitals\n"},
                                 {QStringLiteral("c.txt.bak"), "backup\n"}});
    EXPECT_EQ(license_text(folder.path(), Language::en),
              block(QStringLiteral("_notes.txt"), QStringLiteral("notes")) + u"\n\n" +
                  block(QStringLiteral("A.txt"), QStringLiteral("ay\n")) + u"\n\n" +
                  block(QStringLiteral("b.txt"), QStringLiteral("bee\n")) + u"\n\n" +
                  block(QStringLiteral("LICENSE.TXT"), QStringLiteral("capitals\n")));
}

TEST(LicenseText, EntriesThatCannotBeReadAreSkipped) {
    const LicensesFolder folder(
        {{QStringLiteral("a.txt"), "first\n"}, {QStringLiteral("z.txt"), "last\n"}});
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.txt")));
    // Windows makes a shortcut, a readable file, where other systems make a symbolic link.
#ifndef _WIN32
    ASSERT_TRUE(QFile::link(folder.file(QStringLiteral("missing")),
                            folder.file(QStringLiteral("broken.txt"))));
#endif
    EXPECT_EQ(license_text(folder.path(), Language::en),
              block(QStringLiteral("a.txt"), QStringLiteral("first\n")) + u"\n\n" +
                  block(QStringLiteral("z.txt"), QStringLiteral("last\n")));
}

TEST(LicenseText, BytesAreReadAsUtf8WithLineBreaksUnified) {
    struct Case {
        QByteArray bytes;
        QString shown;
    };
    const Case cases[] = {
        {"", QString()},
        {"one\r\ntwo\rthree\n", QStringLiteral("one\ntwo\nthree\n")},
        {"\r\r\n", QStringLiteral("\n\n")},
        {"caf\xC3\xA9 \xE6\x97\xA5", QStringLiteral("café 日")},
        {"bad \xFF byte", QStringLiteral("bad \uFFFD byte")},
    };
    for (const Case& c : cases) {
        const LicensesFolder folder({{QStringLiteral("x.txt"), c.bytes}});
        EXPECT_EQ(license_text(folder.path(), Language::en),
                  block(QStringLiteral("x.txt"), c.shown))
            << c.bytes.toHex().toStdString();
    }
}

TEST(LicenseText, WithoutABlockTheFallbackMessageInTheLanguage) {
    const LicensesFolder only_others({{QStringLiteral("readme.md"), "x"}});
    const LicensesFolder only_unreadable({});
    ASSERT_TRUE(QDir(only_unreadable.path()).mkdir(QStringLiteral("dir.txt")));
    const QTemporaryDir parent;
    const QString missing = QDir(parent.path()).filePath(QStringLiteral("licenses"));
    for (const QString& folder : {only_others.path(), only_unreadable.path(), missing}) {
        EXPECT_EQ(license_text(folder, Language::en), FALLBACK_EN) << folder.toStdString();
        EXPECT_EQ(license_text(folder, Language::ja), FALLBACK_JA) << folder.toStdString();
    }
}

// The build lays out the licences of every shipped dependency beside the executable.
TEST(LicenseText, TheBuildShipsARealLicenceForEveryDependency) {
    // The Windows folder ships the compiler's runtime too, and Deno's licence for the Deno that
    // build_portable.bat fetches; a Linux build ships Deno unless configured without it.
#ifdef _WIN32
    const bool ships_deno = true;
#else
    const bool ships_deno = TAVRIN_DENO_FILE[0] != '\0';
#endif
    const QString folder = QString::fromUtf8(TAVRIN_BUILT_LICENSES_DIR);
    const QString text = license_text(folder, Language::en);
    QStringList headings;
    for (const QString& line : text.split(u'\n'))
        if (line.startsWith(u"===== "))
            headings << line;
    QStringList names = {QStringLiteral("FFmpeg.txt"),
#ifdef _WIN32
                         QStringLiteral("GCC-runtime.txt"),
#endif
                         QStringLiteral("nlohmann-json.txt"), QStringLiteral("Qt.txt"),
                         QStringLiteral("simdjson.txt"),
#ifdef _WIN32
                         QStringLiteral("winpthreads.txt"),
#endif
                         QStringLiteral("yt-dlp.txt")};
    if (ships_deno)
        names.prepend(QStringLiteral("Deno.txt"));
    QStringList expected;
    for (const QString& name : names)
        expected << u"===== " + name + u" =====";
    EXPECT_EQ(headings, expected);
    for (const QString& name : names) {
        const QByteArray bytes = read_file(QDir(folder).filePath(name));
        EXPECT_GT(bytes.size(), 1000) << name.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(bytes)
                                      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                      .left(200)))
            << name.toStdString();
    }
}

TEST(TermsText, EightLinesEachEndingInALineBreakWithTheBulletsOfItsLanguage) {
    struct Case {
        const char* text;
        const char* title;
        const char* bullet;
    };
    const Case cases[] = {
        {TERMS_TEXT_JA, "Tavrin Video Downloader 利用上の注意", "・"},
        {TERMS_TEXT_EN, "Tavrin Video Downloader - Terms of Use", "- "},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        ASSERT_TRUE(text.endsWith(u'\n')) << c.title;
        const QStringList lines = text.chopped(1).split(u'\n');
        ASSERT_EQ(lines.size(), 8) << c.title;
        EXPECT_EQ(lines[0], QString::fromUtf8(c.title));
        EXPECT_EQ(lines[1], QString());
        for (qsizetype i = 2; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(QString::fromUtf8(c.bullet))) << lines[i].toStdString();
    }
}
