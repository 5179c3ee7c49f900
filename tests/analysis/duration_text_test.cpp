#include <gtest/gtest.h>

#include "analysis/duration_text.h"
#include "support/qt_printers.h"

TEST(DurationText, MinutesAndSecondsWithHoursOnlyWhenThereAreAny) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {"null", "0:00"},
        {"0", "0:00"},
        {"\"\"", "0:00"},
        {"5", "0:05"},
        {"59.9", "0:59"},
        {"61", "1:01"},
        {"212.5", "3:32"},
        {"3599", "59:59"},
        {"3600", "1:00:00"},
        {"3725", "1:02:05"},
        {"90061", "25:01:01"},
        {"\"125\"", "2:05"},
        {"\" 3725 \"", "1:02:05"},
        {"\"abc\"", "-"},
        {"\"59.9\"", "-"},
        {"[5]", "-"},
        {"1e300", "-"},
        {"-5", "-1:59:55"},
        // The most negative whole numbers: their hours times 3600 lie below 64 bits.
        {"-9223372036854775808", "-2562047788015216:29:52"},
        {"\"-9223372036854775807\"", "-2562047788015216:29:53"},
        {"9223372036854775807", "2562047788015215:30:07"},
    };
    for (const Case& c : cases) {
        const auto duration = nlohmann::ordered_json::parse(c.json);
        EXPECT_EQ(duration_text(&duration), QString::fromUtf8(c.expected)) << c.json;
    }
}

TEST(DurationText, MissingIsZero) {
    EXPECT_EQ(duration_text(nullptr), QStringLiteral("0:00"));
}
