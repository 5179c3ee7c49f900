/*
 * Checks the naming rules on their own, with no engine run and no file written. One template text
 * goes three ways: check_name_template reads it into pieces or refuses it, expected_name predicts
 * the path from an analysis document, and name_arguments builds the engine's options. The last two
 * have to describe the same path, so the tests hold both to the same folder limit, the same stem
 * budget and the same handling of dots. Expected budgets that depend on the platform are taken
 * from template_stem_budget_for instead of being written out.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "download/name_template.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// A refused text is reported with its problem and comes back as an empty template, so the caller's
// comparison still runs instead of reading an empty optional. It uses EXPECT because ASSERT cannot
// be used in a function that returns a value.
NameTemplate checked(const QString& text) {
    const TemplateCheck check = check_name_template(text, Language::en);
    EXPECT_TRUE(check.name) << text.toStdString() << ": " << check.problem.toStdString();
    return check.name.value_or(NameTemplate{});
}

} // namespace

// What a template is made of: folders and a stem, each of literal text and fields; the
// extension is the app's, so ".%(ext)s" at the end is the same as nothing.
TEST(NameTemplate, ATemplateIsReadIntoFoldersAndAStem) {
    // The flag of a piece is true for a field and false for literal text, and a field is kept by
    // its bare name, without the "%(" and ")s".
    const NamePiece title{u"title"_s, true};
    const NamePiece uploader{u"uploader"_s, true};
    EXPECT_EQ(checked(u"%(uploader)s/%(title)s"_s), (NameTemplate{{{uploader}}, {title}}));
    EXPECT_EQ(checked(u"%(uploader)s/%(title)s.%(ext)s"_s), (NameTemplate{{{uploader}}, {title}}));
    // Text between fields is kept exactly, spaces included, as pieces of its own. This stem comes
    // to six: upload_date, " - ", title, " [", id and "]".
    EXPECT_EQ(checked(u"Music/%(upload_date)s - %(title)s [%(id)s]"_s),
              (NameTemplate{{{{u"Music"_s, false}}},
                            {{u"upload_date"_s, true},
                             {u" - "_s, false},
                             title,
                             {u" ["_s, false},
                             {u"id"_s, true},
                             {u"]"_s, false}}}));
    // A folder may mix text and fields too; the space before the field stays with the literal.
    EXPECT_EQ(checked(u"動画 %(uploader)s/%(title)s"_s),
              (NameTemplate{{{{u"動画 "_s, false}, uploader}}, {title}}));
}

// Every refusal says why in both languages, and the defaults are no template at all.
TEST(NameTemplate, WhatWouldLeaveTheFolderOrIsNotAFieldIsRefused) {
    // The second member is only a fragment of the English message, enough to tell which rule
    // refused the text.
    struct Case {
        const char* text;
        const char* english;
    };
    // Neighbouring cases mark where one rule ends and the next begins. One letter before a colon
    // is a drive ("a:b"), two are a forbidden character ("ab:c"). "%(title)s/.%(ext)s" fails as an
    // empty name because nothing is left of the stem once the extension is taken off. Without a
    // field, as in "clip", every video would get the same name.
    const Case cases[] = {
        {"/home/user/%(title)s", "cannot begin with “/”"},
        {"/%(title)s", "cannot begin with “/”"},
        {"../%(title)s", "would leave the chosen folder"},
        {"a/../../%(title)s", "would leave the chosen folder"},
        {"./%(title)s", "would leave the chosen folder"},
        {"%(uploader)s/..", "would leave the chosen folder"},
        {"C:%(title)s", "A drive"},
        {"c:/videos/%(title)s", "A drive"},
        {"a:b %(title)s", "A drive"},
        {"..\\%(title)s", "“\\”"},
        {"sub\\%(title)s", "“\\”"},
        {"a//%(title)s", "needs a name on either side"},
        {"%(title)s/", "needs a name on either side"},
        {"%(title)s/.%(ext)s", "needs a name on either side"},
        {"%(title)s %(formats)s", "“%(formats)s” cannot be used"},
        {"%(title)d", "“%(title)d” cannot be used"},
        {"%(playlist_index)03d %(title)s", "“%(playlist_index)03d” cannot be used"},
        {"100% %(title)s", "“%” cannot be used"},
        {"%%(title)s", "“%” cannot be used"},
        {"%(title", "“%(title” cannot be used"},
        {"%(title)s.%(ext)s.mp4", "can only end the name"},
        {"%(ext)s/%(title)s", "can only end the name"},
        {"ab:c %(title)s", "“:” cannot be part of a file name"},
        {"%(title)s?", "“?” cannot be part of a file name"},
        {"%(title)s\t", "cannot be part of a file name"},
        {"CON/%(title)s", "cannot name a folder on Windows"},
        {"Music./%(title)s", "cannot name a folder on Windows"},
        {"%(uploader)s /%(title)s", "cannot name a folder on Windows"},
        {"a/b/c/d/%(title)s", "at most three levels"},
        {"Music/clip", "needs a field"},
        {"clip", "needs a field"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const TemplateCheck english = check_name_template(text, Language::en);
        EXPECT_FALSE(english.name) << c.text;
        EXPECT_TRUE(english.problem.contains(QString::fromUtf8(c.english)))
            << c.text << ": " << english.problem.toStdString();
        // Comparing the two languages catches a message that was left in English.
        const QString japanese = name_template_problem(text, Language::ja);
        EXPECT_FALSE(japanese.isEmpty()) << c.text;
        EXPECT_NE(japanese, english.problem) << c.text;
        // A refused template never reaches the engine: the options fall back to those used when
        // there is no template.
        EXPECT_EQ(name_arguments(text, u"/dl"_s), file_name_arguments(u"/dl"_s)) << c.text;
    }
    // Three folders are the most allowed, so "a/b/c/" passes here while "a/b/c/d/" is refused
    // above.
    for (const char* fine : {"", "  ", "%(title)s.%(ext)s", "a/b/c/%(title)s", "%(id)s"})
        EXPECT_TRUE(name_template_problem(QString::fromUtf8(fine), Language::ja).isEmpty()) << fine;
    // Spaces around the text do not count, so the default template typed with a space at each end
    // is still the default.
    for (const char* plain : {"", " ", "%(title)s.%(ext)s", " %(title)s.%(ext)s "}) {
        EXPECT_TRUE(is_default_name_template(QString::fromUtf8(plain))) << plain;
        EXPECT_EQ(name_arguments(QString::fromUtf8(plain), u"/dl"_s),
                  file_name_arguments(u"/dl"_s));
    }
}

// The engine's "S" conversion, as the app predicts it.
TEST(NameTemplate, FieldsAreMadeSafeAsTheEngineMakesThem) {
    struct Case {
        QString value;
        QString safe;
    };
    // The result depends on what surrounds a character. In "at 12:30:05, then 3: go" the colons
    // inside the time become "_", while the one followed by a space becomes the full-width form.
    // "-lead" keeps its dash, but the dash after a line break in "\n - _first" goes with it. A
    // value made only of control characters becomes "_", an empty one stays empty, and ".." passes
    // unchanged because dots are handled per folder.
    const Case cases[] = {
        {u"Tavrin Tester"_s, u"Tavrin Tester"_s},
        {u""_s, u""_s},
        {u"a/b\\c"_s, u"a⧸b⧹c"_s},
        {u"Q: \"why\" <1|2> *?"_s, u"Q： ＂why＂ ＜1｜2＞ ＊？"_s},
        {u"at 12:30:05, then 3: go"_s, u"at 12_30_05, then 3： go"_s},
        {u"tab\there\x01\x7f"_s, u"tabhere"_s},
        {u"two\n\nlines"_s, u"two lines"_s},
        {u"\n - _first"_s, u"first"_s},
        {u"last _-\n"_s, u"last"_s},
        {u"\n"_s, u"_"_s},
        {u"\x01"_s, u"_"_s},
        {u"日本語の投稿者"_s, u"日本語の投稿者"_s},
        {u".."_s, u".."_s},
        {u"-lead"_s, u"-lead"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine_safe_text(c.value), c.safe) << c.value.toStdString();
}

// The name the app predicts for the analysed video: each field as the engine writes it, "NA"
// for one the video lacks, each folder cut to its own budget and the stem to the deepest
// folder's, and the title as the analysis named its file.
TEST(NameTemplate, ThePredictedPathFollowsTheTemplate) {
    // The file name carries the full-width marks and the "webm" extension; a prediction keeps its
    // stem and puts the asked extension in place of "webm".
    const nlohmann::ordered_json video{{"title", "Test: \"clip\" <1/2> 日本語?"},
                                       {"filename", "Test： ＂clip＂ ＜1⧸2＞ 日本語？.webm"},
                                       {"ext", "webm"},
                                       {"uploader", "Tavrin Tester"},
                                       {"upload_date", "20240102"},
                                       {"id", "plain"}};
    nlohmann::ordered_json no_uploader = video;
    no_uploader.erase("uploader");
    nlohmann::ordered_json dots = video;
    dots["uploader"] = "..";
    nlohmann::ordered_json trailing = video;
    trailing["uploader"] = "Mr. Clip.";
    nlohmann::ordered_json long_uploader = video;
    // Ten characters of three bytes each, ten times over, make 300 bytes. A folder holds 64, so 21
    // characters (63 bytes) fit and a 22nd would be split: two repeats and one more character.
    long_uploader["uploader"] = (u"日本語の長い投稿者名"_s.repeated(10)).toStdString();
    // The id is a number here, not a string, and there is neither an uploader nor a file name.
    nlohmann::ordered_json long_title{{"title", std::string(400, 't')}, {"id", 7}};
    // 180 on Linux; less on Windows, where the whole path counts.
    const auto budget = [](int folders) {
        return template_stem_budget_for(QDir(u"/home/user/Videos"_s).absolutePath(),
                                        NATIVE_FILE_SYSTEM, folders);
    };
    struct Case {
        const nlohmann::ordered_json& document;
        QString text;
        QString path;
    };
    // A folder that is only dots becomes "_", while a dot ending a longer name becomes "#", so
    // "x.." gives "x.#". The budget covers the whole stem: "NA " takes 3 bytes from the title, and
    // in the "a/b/c/" case the title uses it all, so the id after it is cut away.
    const Case cases[] = {
        {video, u"%(title)s.%(ext)s"_s, u"Test： ＂clip＂ ＜1⧸2＞ 日本語？.mp4"_s},
        {video, u"%(uploader)s/%(title)s"_s,
         u"Tavrin Tester/Test： ＂clip＂ ＜1⧸2＞ 日本語？.mp4"_s},
        {video, u"Music/%(upload_date)s %(id)s"_s, u"Music/20240102 plain.mp4"_s},
        {no_uploader, u"%(uploader)s/%(title)s"_s, u"NA/Test： ＂clip＂ ＜1⧸2＞ 日本語？.mp4"_s},
        {no_uploader, u"%(uploader)s - %(id)s"_s, u"NA - plain.mp4"_s},
        {dots, u"%(uploader)s/%(id)s"_s, u"_/plain.mp4"_s},
        {dots, u"x%(uploader)s/%(id)s"_s, u"x.#/plain.mp4"_s},
        {trailing, u"%(uploader)s/%(id)s"_s, u"Mr. Clip#/plain.mp4"_s},
        {long_uploader, u"%(uploader)s/%(id)s"_s,
         u"日本語の長い投稿者名"_s.repeated(2) + u"日/plain.mp4"_s},
        {long_title, u"a/b/c/%(title)s %(id)s"_s,
         u"a/b/c/"_s + QString(budget(3), u't') + u".mp4"_s},
        {long_title, u"%(uploader)s %(title)s"_s,
         u"NA "_s + QString(budget(0) - 3, u't') + u".mp4"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expected_name(c.document, u"mp4"_s, u"/home/user/Videos"_s, c.text), c.path)
            << c.text.toStdString();
    // The title made safe here stands in when the analysis named no file.
    nlohmann::ordered_json unnamed = video;
    unnamed.erase("filename");
    EXPECT_EQ(expected_name(unnamed, u"m4a"_s, u"/dl"_s, u"%(uploader)s/%(title)s"_s),
              u"Tavrin Tester/Test： ＂clip＂ ＜1⧸2＞ 日本語？.m4a"_s);
}

// A stem deep in subfolders leaves room for them where the whole path counts.
TEST(NameTemplate, TheStemsBudgetCountsEachFolderAtItsLongest) {
    EXPECT_EQ(template_stem_budget_for(u"/home/user"_s, FileSystem::posix, 3), 180);
    // The folder's path is 20 characters long and one more goes to the separator after it, leaving
    // 259 - 20 - 1 - 75 = 163.
    EXPECT_EQ(template_stem_budget_for(u"C:\\Users\\user\\Videos"_s, FileSystem::windows, 0),
              259 - 20 - 1 - 75);
    // Each folder takes 65: its 64 at the longest and a separator. One folder brings 163 down to
    // 98.
    EXPECT_EQ(template_stem_budget_for(u"C:\\Users\\user\\Videos"_s, FileSystem::windows, 1),
              259 - 20 - 1 - 65 - 75);
    // Three folders would give 163 - 195 = -32, so the minimum is used instead.
    EXPECT_EQ(template_stem_budget_for(u"C:\\Users\\user\\Videos"_s, FileSystem::windows, 3),
              MINIMUM_FILE_STEM_BUDGET);
}

// The engine's options: each field made safe by the engine, a folder's field never a step up,
// the text of the template checked before, so that nothing else reaches the engine.
TEST(NameTemplate, TheEnginesOptionsNameEachSegment) {
    const QString budget = QString::number(
        template_stem_budget_for(QDir(u"/dl"_s).absolutePath(), NATIVE_FILE_SYSTEM, 2));
    // The order matters, as each option works on what the earlier ones left. Lone surrogates are
    // replaced first, then the folder's field is copied into tavrin_folder_2, and only then can an
    // empty value, "." or ".." in it be turned into "_". The number is the folder's place in the
    // path; "Music" has no field and goes straight into the output name. The extension stands
    // outside the cut, so a long title cannot push it off.
    EXPECT_EQ(name_arguments(u"Music/%(uploader)s/%(upload_date)s - %(title)s.%(ext)s"_s, u"/dl"_s),
              (QStringList{u"--replace-in-metadata"_s, u"title,description,uploader"_s,
                           u"[\\ud800-\\udfff]"_s, u"\uFFFD"_s, u"--parse-metadata"_s,
                           u"%(uploader)S:(?P<tavrin_folder_2>.*)"_s, u"--replace-in-metadata"_s,
                           u"tavrin_folder_2"_s, u"^\\.{0,2}$"_s, u"_"_s, u"--parse-metadata"_s,
                           u"%(upload_date)S - %(title)S:(?P<tavrin_file_stem>.*)"_s, u"-o"_s,
                           u"Music/%(tavrin_folder_2).64B/%(tavrin_file_stem)."_s + budget +
                               u"B.%(ext)s"_s}));
    // A subtitle beside the video takes the video's stem, its budget too.
    const QStringList subtitle = name_arguments(u"Music/%(uploader)s/%(id)s"_s, u"/dl"_s, false);
    // Without the folders the last option holds the stem alone, yet its budget still counts both
    // of them; otherwise a long name could be cut at different places for the two files.
    EXPECT_EQ(subtitle.last(), u"%(tavrin_file_stem)."_s + budget + u"B.%(ext)s"_s);
}
