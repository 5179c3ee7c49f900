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
