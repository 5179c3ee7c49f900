#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "persistence/json_document.h"
#include "persistence/settings_file.h"

namespace {

using Json = nlohmann::ordered_json;

// What each reader was handed, in the order the readers ran.
struct Seen {
    std::vector<std::string> reads;
};

// Two members, neither in the order of their names, the second read with the first.
const SettingsMember<Seen, int> MEMBERS[] = {
    {"zeta",
     [](Seen& seen, const Json* value, const Json& object) {
         seen.reads.push_back("zeta=" + (value ? value->dump() : std::string("none")) +
                              " alpha=" + object.value("alpha", Json()).dump());
     },
     [](const int& number) -> Json {
         return number;
     }},
    {"alpha", nullptr,
     [](const int& number) -> Json {
         return std::to_string(number);
     }},
};

std::vector<std::string> reads_of(const QByteArray& bytes) {
    Seen seen;
    apply_settings_members(MEMBERS, bytes, seen);
    return seen.reads;
}

} // namespace

TEST(SettingsMembers, EachReaderGetsItsValueOrNoneAndTheWholeObject) {
    EXPECT_EQ(reads_of(R"({"alpha": 2, "zeta": [1], "other": 0})"),
              std::vector<std::string>{"zeta=[1] alpha=2"});
    EXPECT_EQ(reads_of(R"({"alpha": 2})"), std::vector<std::string>{"zeta=none alpha=2"});
    EXPECT_EQ(reads_of("\xEF\xBB\xBF{}"), std::vector<std::string>{"zeta=none alpha=null"});
    for (const char* refused : {"", "[1]", "\"zeta\"", "{\"zeta\": 1", "{\"zeta\": \"\xFF\"}"})
        EXPECT_TRUE(reads_of(refused).empty()) << refused;
}

TEST(SettingsMembers, EveryMemberIsWrittenInTheTablesOrder) {
    QByteArray expected = "{\n  \"zeta\": 7,\n  \"alpha\": \"7\"\n}";
#ifdef _WIN32
    expected.replace("\n", "\r\n");
#endif
    EXPECT_EQ(settings_members_text(MEMBERS, 7), expected);
}

TEST(SettingsMembers, ReadersTakeTextsAndWholeNumbersOfTheirKindOnly) {
    const Json values[] = {"動画", "", 3, 0, 9, -1, 2.5, "2", true, nullptr};
    std::vector<std::optional<QString>> texts;
    std::vector<std::optional<int>> numbers;
    for (const Json& value : values) {
        texts.push_back(text_value(&value));
        numbers.push_back(whole_number_within(&value, 0, 8));
    }
    EXPECT_EQ(
        texts,
        (std::vector<std::optional<QString>>{
            QStringLiteral("動画"), QString(), {}, {}, {}, {}, {}, QStringLiteral("2"), {}, {}}));
    EXPECT_EQ(numbers, (std::vector<std::optional<int>>{{}, {}, 3, 0, {}, {}, {}, {}, {}, {}}));
    EXPECT_EQ(text_value(nullptr), std::nullopt);
    EXPECT_EQ(whole_number_within(nullptr, 0, 8), std::nullopt);
}
