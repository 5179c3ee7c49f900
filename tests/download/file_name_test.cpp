#include <gtest/gtest.h>

#include "download/file_name.h"
#include "support/qt_printers.h"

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
        EXPECT_EQ(expected_file_name(nlohmann::ordered_json::parse(c.document), "mp4"),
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
        EXPECT_EQ(expected_file_name(nlohmann::ordered_json::parse(c.document), "m4a"),
                  QString::fromUtf8(c.name))
            << c.document;
}
