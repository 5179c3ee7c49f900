#include <gtest/gtest.h>

#include "analysis/analysis_worker.h"

namespace {

using Json = nlohmann::ordered_json;

} // namespace

TEST(EngineAnswer, PlainAnswerIsReadAsItIs) {
    const QByteArray answer = R"({"title": "日本語 \u00e9", "formats": [{"format_id": "1"}]})";
    EXPECT_EQ(parse_engine_answer(answer).dump(), Json::parse(answer.toStdString()).dump());
}

// Such answers go through decoding first, as every output of the engine does.
TEST(EngineAnswer, CarriageReturnsByteOrderMarkAndBadBytesAreDecodedFirst) {
    EXPECT_EQ(parse_engine_answer("{\"a\":\r\n 1,\r \"b\": 2}\r\n"),
              Json::parse(R"({"a":1,"b":2})"));
    EXPECT_EQ(parse_engine_answer("\xEF\xBB\xBF{\"a\": 1}"), Json::parse(R"({"a":1})"));
    EXPECT_EQ(parse_engine_answer("{\"title\": \"bad \xff byte\"}")["title"],
              "bad \xEF\xBF\xBD byte");
}

TEST(EngineAnswer, NoJsonThrowsTheLibrarysError) {
    EXPECT_THROW(parse_engine_answer("ERROR: not json"), Json::parse_error);
    EXPECT_THROW(parse_engine_answer(""), Json::parse_error);
}

// The analysis asks for the name with the download's own file-name options, so that the
// engine names the file exactly as the download will, and for a list's page alone.
TEST(EngineAnswer, AnalysisCommandAsksForTheNameTheDownloadWillWrite) {
    const QStringList expected{"/app/tools/yt-dlp", "--no-playlist",         "--dump-single-json",
                               "--skip-download",   "--flat-playlist",       "-o",
                               "%(title)s.%(ext)s", "--windows-filenames",   "--print",
                               "%(filename)j",      "https://example.test/v"};
    EXPECT_EQ(analysis_command({"/app/tools/yt-dlp", "--no-playlist"}, "https://example.test/v"),
              expected);
}

TEST(EngineAnswer, PrintedNameBecomesTheDocumentsFilename) {
    struct Case {
        const char* how;
        QByteArray output;
        const char* filename; // nullptr: the document has none
    };
    const QByteArray document = R"({"title": "a: b?", "ext": "mkv"})";
    const Case cases[] = {
        {"no name printed", document + '\n', nullptr},
        {"a name", "\"a\\uff1a b\\uff1f.mkv\"\n" + document + '\n', "a： b？.mkv"},
        {"a name in UTF-8, lines ended by CR LF", "\"a： b？.mkv\"\r\n" + document + "\r\n",
         "a： b？.mkv"},
        {"one name per video of a playlist", "\"first.mkv\"\n\"second.mkv\"\n" + document,
         "first.mkv"},
        {"an unreadable name", "\"cut off\n" + document, nullptr},
        {"a name that is no text", "\"a\" 1\n" + document, nullptr},
    };
    for (const Case& c : cases) {
        const Json answer = read_analysis_answer(c.output);
        EXPECT_EQ(answer["title"], "a: b?") << c.how;
        if (c.filename)
            EXPECT_EQ(answer.value("filename", Json()), c.filename) << c.how;
        else
            EXPECT_FALSE(answer.contains("filename")) << c.how;
    }
    // A name the document already holds is the engine's own and stays.
    EXPECT_EQ(read_analysis_answer("\"printed.mkv\"\n{\"filename\": \"own.mkv\"}")["filename"],
              "own.mkv");
    EXPECT_THROW(read_analysis_answer("\"only a name.mkv\"\n"), Json::parse_error);
}

// A list prints one name per video before its document; each line is kept in its place, an
// unreadable one as discarded.
TEST(EngineAnswer, EveryNameLineIsKeptInItsPlace) {
    const AnalysisAnswer answer =
        split_analysis_answer("\"one.NA\"\r\n\"cut off\n\"three.NA\"\n{\"_type\": \"playlist\"}");
    ASSERT_EQ(answer.names.size(), 3U);
    EXPECT_EQ(answer.names[0], "one.NA");
    EXPECT_TRUE(answer.names[1].is_discarded());
    EXPECT_EQ(answer.names[2], "three.NA");
    EXPECT_EQ(answer.document, Json::parse(R"({"_type": "playlist"})"));
    EXPECT_TRUE(split_analysis_answer("{}").names.empty());
}
