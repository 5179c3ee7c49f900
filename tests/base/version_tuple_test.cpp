/*
 * Checks how version texts become sequences of numbers and how these compare. version_tuple picks
 * the digit runs out of a text, and VersionNumber holds each one by value, however long it is. The
 * tests cover the parsing, the comparison with a running version, and numbers beyond 64 bits.
 */
#include <gtest/gtest.h>
#include <ostream>

#include "base/version_tuple.h"
#include "support/qt_printers.h"

// GoogleTest finds PrintTo through the type of its argument, so it has to stand outside the
// unnamed namespace. Failed comparisons then print the digits.
void PrintTo(const VersionNumber& number, std::ostream* out) {
    *out << number.digits().toStdString();
}

namespace {

// Takes the number as text because a value of 20 digits or more may not fit any integer literal.
VersionNumber big(const char* digits) {
    return VersionNumber(QString::fromLatin1(digits));
}

} // namespace

TEST(VersionTuple, TheFirstFourDigitRunsAsWholeNumbers) {
    struct Case {
        std::optional<QString> text;
        VersionTuple numbers;
    };
    // Anything but a digit ends a run, so "v0.6.5-beta.2" gives 0, 6, 5 and 2. A fifth run is
    // dropped, and a text without digits, or no text, gives a single 0.
    const Case cases[] = {
        {QStringLiteral("0.6.5"), {0, 6, 5}},
        {QStringLiteral("v0.6.10"), {0, 6, 10}},
        {QStringLiteral("0.7"), {0, 7}},
        {QStringLiteral("v1"), {1}},
        {QStringLiteral("v0.6.5-beta.2"), {0, 6, 5, 2}},
        {QStringLiteral("1.2.3.4.5"), {1, 2, 3, 4}},
        {QStringLiteral("v007.0010.000"), {7, 10, 0}},
        {QStringLiteral("release-2024_01_15 build"), {2024, 1, 15}},
        {QStringLiteral("12345678901234567890123.1"), {big("12345678901234567890123"), 1}},
        {QStringLiteral("latest"), {0}},
        {QStringLiteral(""), {0}},
        {std::nullopt, {0}},
        // Only the digits 0 to 9 count.
        {QStringLiteral("v１.２"), {0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(version_tuple(c.text), c.numbers)
            << c.text.value_or(QStringLiteral("(none)")).toStdString();
}

TEST(VersionTuple, NewerThanTheRunningVersionCompareFromTheFirstNumber) {
    struct Case {
        const char* tag;
        bool newer;
    };
    const Case cases[] = {
        {"v0.6.10", true},  {"0.7", true},
        {"v1", true},       {"v0.6.5-beta.2", true},
        {"0.6.5.0", true}, // the longer sequence with the same start is the greater
        {"v0.6.6", true},   {"v0.6.99999999999999999999999", true},
        {"v0.6.5", false},  {"00.006.005", false},
        {"v0.6.4", false},  {"0.6", false},
        {"v0.5.99", false}, {"", false},
        {"nightly", false},
    };
    // This is {0, 6, 5}. "v0.6.10" is newer because 10 is above 5 as a number, while "0.6" is a
    // mere start of it and so older. "nightly" becomes {0} and never counts as newer.
    const VersionTuple running = version_tuple(QStringLiteral("0.6.5"));
    for (const Case& c : cases)
        EXPECT_EQ(version_tuple(QString::fromUtf8(c.tag)) > running, c.newer) << c.tag;
}

TEST(VersionTuple, NumbersTooLongForAnIntegerCompareByValue) {
    // 21 digits against 20: compared as plain text, the leading 1 would wrongly sort before the 9.
    EXPECT_GT(big("100000000000000000000"), big("99999999999999999999"));
    // Both lie above 18446744073709551615, the largest unsigned 64-bit value, so capping them
    // there would make them equal.
    EXPECT_LT(big("18446744073709551616"), big("18446744073709551617"));
    // Leading zeros add nothing to the value, and a run of zeros is still 0.
    EXPECT_EQ(big("000123"), VersionNumber(123));
    EXPECT_EQ(big("0000"), VersionNumber(0));
    // The first value is one above the 64-bit maximum; wrapped round, it would be 0 and the order
    // would turn.
    EXPECT_GT(VersionTuple({0, 6, big("18446744073709551616")}),
              VersionTuple({0, 6, VersionNumber(18446744073709551615U)}));
}
