#include <gtest/gtest.h>
#include <string>
#include <vector>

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

// `depth` arrays and objects nested, taking turns, around `inner`; an object's member is "a".
std::string nested(int depth, const std::string& inner) {
    std::string text;
    for (int level = 0; level < depth; ++level)
        text += level % 2 == 0 ? "[" : "{\"a\": ";
    text += inner;
    for (int level = depth - 1; level >= 0; --level)
        text += level % 2 == 0 ? "]" : "}";
    return text;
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

// Numbers at and past the edges of 64-bit integers, and nesting as deep as the readers take.
TEST(JsonText, NumbersAndNestingAtTheEdges) {
    const std::string texts[] = {
        "[0, -0, -0.0, 1.0, 9223372036854775807, 9223372036854775808, -9223372036854775808]",
        "[18446744073709551616, -9223372036854775809, 1e308, 5e-324, 123456789012345678901234]",
        std::string(JSON_DEPTH_LIMIT, '[') + std::string(JSON_DEPTH_LIMIT, ']')};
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

// Every shape of nesting is counted alike, on the fast path and on the library's (which a
// number beyond 64 bits takes): up to the limit the document is the library's, beyond it
// parse_json_text throws and parse_json_document gives nothing, whatever the depth.
TEST(JsonText, NestingBeyondTheLimitIsRefusedByEveryPath) {
    struct Shape {
        const char* name;
        std::string (*text)(int depth);
    };
    const Shape shapes[] = {
        {"arrays around an empty one",
         [](int depth) {
             return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
         }},
        {"arrays and objects around a number",
         [](int depth) {
             return nested(depth, "1");
         }},
        {"objects and arrays around an empty object",
         [](int depth) {
             return "{\"a\": " + nested(depth - 2, "{}") + "}";
         }},
        {"beside a number beyond 64 bits",
         [](int depth) {
             return "[18446744073709551616, " + nested(depth - 2, "[]") + "]";
         }},
        {"beside a lone surrogate",
         [](int depth) {
             return "[\"\\ud83d\", " + nested(depth - 1, "2") + "]";
         }},
    };
    for (const Shape& shape : shapes) {
        for (const int depth : {JSON_DEPTH_LIMIT - 1, JSON_DEPTH_LIMIT, JSON_DEPTH_LIMIT + 1,
                                JSON_DEPTH_LIMIT + 2, 100000}) {
            std::string text = shape.text(depth);
            const bool fits = depth <= JSON_DEPTH_LIMIT;
            SCOPED_TRACE(std::string(shape.name) + ", depth " + std::to_string(depth));
            if (fits)
                EXPECT_NO_THROW(parse_json_text(text));
            else
                EXPECT_THROW(parse_json_text(text), JsonTooDeep);
            EXPECT_EQ(parse_json_document(QByteArray::fromStdString(text)).has_value(), fits);
            EXPECT_EQ(ready_json_text(text), fits);
        }
    }
}

// What looks like nesting inside a text is text.
TEST(JsonText, BracketsInsideTextsAreNoNesting) {
    const std::string brackets(1000, '[');
    const std::string texts[] = {"[\"" + brackets + "\"]",
                                 "{\"" + brackets + "\": \"\\\"" + brackets + "\\\\\"}",
                                 "[\"\\u005b" + brackets + "\"]"};
    for (const std::string& text : texts) {
        expect_same_document(text);
        const auto document = parse_json_document(QByteArray::fromStdString(text));
        ASSERT_TRUE(document.has_value()) << text;
        EXPECT_EQ(*document, Json::parse(text));
    }
}

// Sites cut texts inside an emoji; the engine prints what is left of it as an escape.
TEST(JsonText, LoneSurrogatesReadAsReplacementCharacters) {
    struct Case {
        const char* escaped;
        const char* expected;
    };
    const Case cases[] = {
        {R"(cut \ud83d)", "cut \uFFFD"},
        {R"(\ud83d cut)", "\uFFFD cut"},
        {R"(\uD83D\u0041)", "\uFFFDA"},
        {R"(\udc00 low alone)", "\uFFFD low alone"},
        {R"(\ude00\ud83d)", "\uFFFD\uFFFD"},
        {R"(\ud83d\ud83d\ude00)", "\uFFFD\U0001F600"},
        {R"(\ud83d\ude00 whole)", "\U0001F600 whole"},
        {R"(\\ud83d)", "\\ud83d"},
        {R"(\\\ud83d)", "\\\uFFFD"},
        {R"(\u00e9\n\"\/)", "\u00e9\n\"/"},
    };
    for (const Case& c : cases) {
        const std::string expected = c.expected;
        const std::string text = std::string(R"({"t": ")") + c.escaped + R"("})";
        // A number beyond 64 bits sends the document to the library's parser.
        const std::string wide =
            std::string(R"({"n": 18446744073709551616, "t": ")") + c.escaped + R"("})";
        EXPECT_EQ(parse_json_text(text)["t"], expected) << c.escaped;
        EXPECT_EQ(parse_json_text(wide)["t"], expected) << c.escaped;
        const auto document = parse_json_document(QByteArray::fromStdString(text));
        ASSERT_TRUE(document.has_value()) << c.escaped;
        EXPECT_EQ((*document)["t"], expected) << c.escaped;
    }
}

// Readying changes nothing but a lone surrogate's escape, and keeps the length.
TEST(JsonText, ReadyingReplacesOnlyLoneSurrogates) {
    std::string text = R"(["\ud83d", "\ud83d\ude00", "\\udc00", {"\udc00": [1]}, "\u12"])";
    const std::size_t size = text.size();
    EXPECT_TRUE(ready_json_text(text));
    EXPECT_EQ(text, R"(["\ufffd", "\ud83d\ude00", "\\udc00", {"\ufffd": [1]}, "\u12"])");
    EXPECT_EQ(text.size(), size);
}

// The files are UTF-8 without a byte-order mark; only those a user edits may begin with one.
TEST(JsonDocument, ByteOrderMarkOnlyWhereAUserEdits) {
    const QByteArray mark = "\xEF\xBB\xBF";
    const QByteArray document = R"({"a": [1, "\u00e9"]})";
    EXPECT_FALSE(parse_json_document(mark + document).has_value());
    EXPECT_EQ(parse_edited_json_document(mark + document), parse_json_document(document));
    EXPECT_EQ(parse_edited_json_document(document), parse_json_document(document));
    EXPECT_FALSE(parse_edited_json_document(mark + mark + document).has_value());
    EXPECT_FALSE(parse_edited_json_document(mark).has_value());
    EXPECT_FALSE(
        parse_edited_json_document(mark + QByteArray::fromStdString(nested(300, "1"))).has_value());
}
