#include <gtest/gtest.h>

#include <QDir>

#include "engine/file_name.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

TEST(FileName, WindowsSafeNamesForTitles) {
    struct Case {
        const char* title;
        const char* name;
    };
    const Case cases[] = {
        {"", "video"},
        {". . ..", "video"},
        {"CON", "_CON"},
        {"con.part1", "_con.part1"},
        {"aux.tar", "_aux.tar"},
        {"Lpt9", "_Lpt9"},
        {"com1.txt", "_com1.txt"},
        {"COM10", "COM10"},
        {"NULL", "NULL"},
        {"COMA", "COMA"},
        {"LPT0", "LPT0"},
        {" CON", " CON"},
        {"a:b?c", "a_b_c"},
        {"<>:\"/\\|?*", "_________"},
        {"tab\there\x01", "tab_here_"},
        {"ends with dots. . .", "ends with dots"},
        {"tab\there", "tab_here"},
        {"trailing wide space\u3000", "trailing wide space\u3000"},
        {"  .leading stays", "  .leading stays"},
        {"Test: \"clip\" <1/2> 日本語?", "Test_ _clip_ _1_2_ 日本語_"},
        {"del\x7f", "del\x7f"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sanitize_windows_filename(QString::fromUtf8(c.title)), QString::fromUtf8(c.name))
            << c.title;
}

// The engine's own name wins; the title made safe here stands in only when the engine
// gave no name that ends in the document's extension.
TEST(FileName, ExpectedNameIsTheEnginesWithTheTitleAsFallback) {
    struct Case {
        const char* document;
        const char* name;
    };
    const Case cases[] = {
        {R"({"title": "a: b?", "filename": "a： b？.mkv", "ext": "mkv"})", "a： b？.mp4"},
        {R"({"title": "v1.2 final", "filename": "v1.2 final.webm", "ext": "webm"})",
         "v1.2 final.mp4"},
        {R"({"title": "t", "filename": "home/videos/t ⧸ u.mp4", "ext": "mp4"})", "t ⧸ u.mp4"},
        {R"({"title": "t", "filename": "C:\\videos\\t.mkv", "ext": "mkv"})", "t.mp4"},
        {R"({"title": "a:b", "filename": "a：b.mkv", "ext": "webm"})", "a_b.mp4"},
        {R"({"title": "a:b", "filename": "a：b.mkv"})", "a_b.mp4"},
        {R"({"title": "a:b", "filename": ".mkv", "ext": "mkv"})", "a_b.mp4"},
        {R"({"title": "a:b", "filename": null, "ext": "mkv"})", "a_b.mp4"},
        {R"({"title": "a:b", "ext": "mkv"})", "a_b.mp4"},
        {R"({"title": "", "ext": "mkv"})", "video.mp4"},
        {R"({"title": null})", "video.mp4"},
        {R"({"formats": []})", "video.mp4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expected_file_name(nlohmann::ordered_json::parse(c.document), "mp4", 180),
                  QString::fromUtf8(c.name))
            << c.document;
}

// Saving the sound alone names the same file with the M4A extension.
TEST(FileName, ExpectedNameOfTheSoundAlone) {
    struct Case {
        const char* document;
        const char* name;
    };
    const Case cases[] = {
        {R"({"title": "a: b?", "filename": "a： b？.webm", "ext": "webm"})", "a： b？.m4a"},
        {R"({"title": "ep", "filename": "Episode 1.mp3", "ext": "mp3"})", "Episode 1.m4a"},
        {R"({"title": "song", "filename": "song.m4a", "ext": "m4a"})", "song.m4a"},
        {R"({"title": "a:b", "ext": "opus"})", "a_b.m4a"},
        {R"({"title": null})", "video.m4a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expected_file_name(nlohmann::ordered_json::parse(c.document), "m4a", 180),
                  QString::fromUtf8(c.name))
            << c.document;
}

// The engine's "B" cuts UTF-8 bytes and drops a character cut in two; the name predicted for the
// overwrite question, the list and the subtitle step is cut the same way.
TEST(FileName, StemsAreCutAtACharacterBoundaryWithinTheBudget) {
    struct Case {
        QString stem;
        int budget;
        QString fitted;
    };
    const QString cjk = u"日本語の長い題名"_s.repeated(250);
    const QString ascii = u"Long ASCII title "_s.repeated(300).left(5000);
    const Case cases[] = {
        {u"Plain clip"_s, 180, u"Plain clip"_s},
        {u"x"_s.repeated(180), 180, u"x"_s.repeated(180)},
        {u"x"_s.repeated(181), 180, u"x"_s.repeated(180)},
        {ascii, 180, ascii.left(180)},
        {cjk, 180, cjk.left(60)},
        {cjk, 179, cjk.left(59)},
        {cjk, 32, cjk.left(10)},
        {u"日本語"_s, 9, u"日本語"_s},
        {u"日本語"_s, 8, u"日本"_s},
        {u"a😀😀"_s, 9, u"a😀😀"_s},
        {u"a😀😀"_s, 8, u"a😀"_s},
        {u"a😀😀"_s, 5, u"a😀"_s},
        {u"a😀😀"_s, 4, u"a"_s},
        {u"😀"_s.repeated(100), 180, u"😀"_s.repeated(45)},
        {u"ab"_s + u"😀"_s.repeated(100), 180, u"ab"_s + u"😀"_s.repeated(44)},
        {u"éééééé"_s, 5, u"éé"_s},
        // The engine's safe forms of the characters Windows refuses take three bytes each.
        {u"Part："_s.repeated(1000), 180, u"Part："_s.repeated(25) + u"Part"_s},
        {u"a： b？ ＜c＞｜d"_s, 20, u"a： b？ ＜c＞｜"_s},
        {u"⧸"_s.repeated(100), 32, u"⧸"_s.repeated(10)},
        // A character is a code point, as for the engine: a combining accent is one of its own.
        {u"e\u0301"_s.repeated(3), 4, u"e\u0301e"_s},
        {u"Ends in a space "_s + u"x"_s.repeated(200), 16, u"Ends in a space "_s},
    };
    for (const Case& c : cases) {
        const QString fitted = fitted_file_stem(c.stem, c.budget);
        EXPECT_EQ(fitted, c.fitted) << c.stem.left(20).toStdString() << " in " << c.budget;
        EXPECT_LE(fitted.toUtf8().size(), c.budget);
        EXPECT_TRUE(c.stem.startsWith(fitted));
    }
}

// The room left for the stem: the longest suffix beside it, the name and the whole path within
// the file system's limits, and never less than a few characters of the title.
TEST(FileName, StemBudgetLeavesRoomForTheSuffixesWithinTheLimits) {
    struct Case {
        QString folder;
        FileSystem system;
        int budget;
    };
    const QString deep_posix = u"/home/user"_s + u"/folder"_s.repeated(555);
    const QString deep_windows = u"C:\\Users\\user"_s + u"\\Videos"_s.repeated(25);
    const Case cases[] = {
        {u"/home/user/Videos"_s, FileSystem::posix, 180},
        {u"/"_s, FileSystem::posix, 180},
        {u"/home/user/動画"_s, FileSystem::posix, 180},
        // The whole path counts on Linux too, in bytes: 3,895 of them here.
        {deep_posix, FileSystem::posix, 4095 - 3895 - 1 - 75},
        {deep_posix + u"/日本語"_s.repeated(20), FileSystem::posix, 32},
        {u"C:\\"_s, FileSystem::windows, 180},
        {u"C:\\Users\\user\\Videos"_s, FileSystem::windows, 259 - 20 - 1 - 75},
        // In UTF-16 units: a Japanese character is one, an emoji two.
        {u"C:\\動画"_s, FileSystem::windows, 259 - 5 - 1 - 75},
        {u"C:\\😀"_s, FileSystem::windows, 259 - 5 - 1 - 75},
        {u"\\\\server\\share\\videos"_s, FileSystem::windows, 259 - 21 - 1 - 75},
        {deep_windows, FileSystem::windows, 32},
    };
    for (const Case& c : cases) {
        const int budget = file_stem_budget_for(c.folder, c.system);
        EXPECT_EQ(budget, c.budget) << c.folder.left(40).toStdString();
        const qsizetype folder =
            c.system == FileSystem::windows ? c.folder.size() : c.folder.toUtf8().size();
        const qsizetype path_limit = c.system == FileSystem::windows ? 259 : 4095;
        EXPECT_LE(budget + FILE_NAME_SUFFIX_ROOM, 255);
        if (budget > MINIMUM_FILE_STEM_BUDGET) {
            EXPECT_LE(folder + 1 + budget + FILE_NAME_SUFFIX_ROOM, path_limit) << c.folder.size();
        }
    }
}

// The app and the engine measure the destination as the engine finds it: relative to the
// working folder, by this system's rules.
TEST(FileName, StemBudgetOfADestinationOnThisSystem) {
    EXPECT_EQ(
        file_stem_budget(u"videos"_s),
        file_stem_budget_for(QDir::current().absoluteFilePath(u"videos"_s), NATIVE_FILE_SYSTEM));
#ifdef Q_OS_WIN
    EXPECT_EQ(NATIVE_FILE_SYSTEM, FileSystem::windows);
    EXPECT_EQ(file_stem_budget(u"C:/Users/user/Videos"_s), 259 - 20 - 1 - 75);
    EXPECT_EQ(file_stem_budget(u"C:\\Users\\user\\Videos\\"_s), 259 - 20 - 1 - 75);
    EXPECT_EQ(file_stem_budget(u"C:/"_s + u"x"_s.repeated(200)), MINIMUM_FILE_STEM_BUDGET);
#else
    EXPECT_EQ(NATIVE_FILE_SYSTEM, FileSystem::posix);
    EXPECT_EQ(file_stem_budget(u"/home/user/Videos"_s), 180);
    EXPECT_EQ(file_stem_budget(u"/home/user/"_s + u"x"_s.repeated(200)), 180);
#endif
}

// A long title is cut before the extension, which stays; the title made safe here is cut the
// same way when the engine gave no name.
TEST(FileName, ExpectedNameIsCutToTheBudgetKeepingTheExtension) {
    const QString engine_name = u"日本語の題名"_s + u"b"_s.repeated(6000) + u".webm"_s;
    nlohmann::ordered_json document{{"title", std::string(3000, 'a')},
                                    {"filename", engine_name.toStdString()},
                                    {"ext", "webm"}};
    EXPECT_EQ(expected_file_name(document, "mp4", 40),
              u"日本語の題名"_s + u"b"_s.repeated(22) + u".mp4"_s);
    EXPECT_EQ(expected_file_name(document, "m4a", 18), u"日本語の題名.m4a"_s);
    EXPECT_EQ(expected_file_name(document, "mp4", 17), u"日本語の題.mp4"_s);
    document.erase("filename");
    EXPECT_EQ(expected_file_name(document, "mp4", 180), u"a"_s.repeated(180) + u".mp4"_s);
    document["title"] = std::string(1000, ':');
    EXPECT_EQ(expected_file_name(document, "m4a", 50), u"_"_s.repeated(50) + u".m4a"_s);
}
