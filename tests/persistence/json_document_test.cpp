#include <gtest/gtest.h>
#include <string>

#include "persistence/json_document.h"

namespace {

using Json = nlohmann::ordered_json;

void expect_same_document(const std::string& text) {
    const Json expected = Json::parse(text);
    const Json parsed = parse_json_text(text);
    EXPECT_EQ(parsed, expected) << text;
    // The dump shows the order of the members too.
    EXPECT_EQ(parsed.dump(), expected.dump()) << text;
}

// The text of an error `parse` throws, or nothing.
template <typename Parse> std::string failure_of(Parse parse, const std::string& text) {
    try {
        parse(text);
    } catch (const Json::parse_error& error) {
        return std::string("parse_error: ") + error.what();
    } catch (const Json::exception& error) {
        return std::string("other: ") + error.what();
    }
    return {};
}

} // namespace

TEST(JsonText, ReadsEveryKindOfValueAsTheLibraryDoes) {
    expect_same_document(R"({"z": 1, "a": [true, false, null, -5, 18446744073709551615, 2.5e-3,
        "t\u00e9xt \"quoted\" \ud83d\ude00", {}, [], [[{"deep": {"er": [1]}}]]],
        "m": {"b": 1, "a": 2}, "e": ""})");
    expect_same_document("42");
    expect_same_document("\"text\"");
    expect_same_document("[]");
    expect_same_document("  {\"a\": {\"b\": {\"c\": {}}}}  \n");
}

// Numbers at and past the edges of 64-bit integers, and nesting deeper than simdjson takes.
TEST(JsonText, NumbersAndNestingAtTheEdges) {
    const std::string texts[] = {
        "[0, -0, -0.0, 1.0, 9223372036854775807, 9223372036854775808, -9223372036854775808]",
        "[18446744073709551616, -9223372036854775809, 1e308, 5e-324, 123456789012345678901234]",
        std::string(1500, '[') + std::string(1500, ']')};
    for (const std::string& text : texts)
        expect_same_document(text);
    // The library reads every non-negative integer as its unsigned kind.
    EXPECT_TRUE(parse_json_text("[7]")[0].is_number_unsigned());
    EXPECT_TRUE(parse_json_text("[-7]")[0].is_number_integer());
    EXPECT_FALSE(parse_json_text("[-7]")[0].is_number_unsigned());
}

// A repeated name keeps the place of its first appearance and the last value.
TEST(JsonText, RepeatedNamesAsTheLibraryHasThem) {
    expect_same_document(R"({"a": 1, "b": 2, "a": {"x": [1, 2]}, "c": 3, "b": null})");
}

TEST(JsonText, ObjectsOfManyMembersKeepTheirOrder) {
    std::string text = "{";
    for (int i = 0; i < 300; ++i)
        text += (i ? ",\"" : "\"") + std::to_string((i * 7919) % 1000) + R"(": {"n": [)" +
                std::to_string(i) + "]}";
    text += "}";
    expect_same_document(text);
}

TEST(JsonText, FailsWithTheLibrarysErrors) {
    const auto library = [](const std::string& text) {
        return Json::parse(text);
    };
    const auto ours = [](const std::string& text) {
        return parse_json_text(text);
    };
    for (const std::string text :
         {"", "{", "[1,]", R"({"a" 1})", "tru", "{} x", R"({"a": "\x01"})", "[1e999]", "\xff"}) {
        const std::string expected = failure_of(library, text);
        EXPECT_FALSE(expected.empty()) << text;
        EXPECT_EQ(failure_of(ours, text), expected) << text;
    }
}
