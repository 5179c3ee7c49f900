/*
 * Checks the rules behind the update dialog as plain functions, with no window and no clock: which
 * tags an automatic check passes over, how a choice changes the stored fields, how a date is
 * written and where the dialog goes. Most of the tests run a table of cases through one function.
 * The three texts of an UpdateChoices are the skipped tag, the postponed tag and the day of the
 * postponement.
 */
#include <gtest/gtest.h>

#include "support/qt_printers.h"
#include "updates/update_choices.h"

namespace {

// Passed in as the current day, so the results do not depend on when the tests run.
const QString TODAY = QStringLiteral("2026-05-09");

} // namespace

TEST(UpdateChoices, AnAutomaticCheckSetsAsideSkippedTagsAndTodaysPostponement) {
    struct Case {
        UpdateChoices choices;
        const char* tag;
        bool set_aside;
    };
    // A postponement counts only when both its tag and its day match. Against 2026-05-09, a date
    // of 05-08 has run out and 05-10 does not count either: the day is compared for equality, not
    // order.
    const Case cases[] = {
        {{"v0.7.0", "", ""}, "v0.7.0", true},
        {{"v0.7.0", "", ""}, "v0.7.1", false},
        {{"", "v0.7.0", "2026-05-09"}, "v0.7.0", true},
        {{"", "v0.7.0", "2026-05-08"}, "v0.7.0", false},
        {{"", "v0.7.0", "2026-05-10"}, "v0.7.0", false},
        {{"", "v0.7.0", "2026-05-09"}, "v0.8.0", false},
        {{"", "v0.7.0", ""}, "v0.7.0", false},
        // Exact texts: another spelling of the same version is another tag.
        {{"v0.7.0", "0.7.0", "2026-05-09"}, "0.7", false},
        {{"V0.7.0", "", ""}, "v0.7.0", false},
        {{"", "v0.7.0", "2026-5-9"}, "v0.7.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set_aside(QString::fromUtf8(c.tag), c.choices, TODAY), c.set_aside)
            << c.tag << " skipped " << c.choices.skipped_update_version.toStdString() << " later "
            << c.choices.update_later_version.toStdString() << " on "
            << c.choices.update_later_date.toStdString();
}

TEST(UpdateChoices, LaterAndSkipChangeTheFieldsAndAskForASave) {
    struct Case {
        const char* choice;
        UpdateChoices before;
        UpdateChoices after;
        bool save;
    };
    const Case cases[] = {
        {"later", {"v0.6.9", "", ""}, {"v0.6.9", "v0.7.0", "2026-05-09"}, true},
        {"later", {"", "v0.6.8", "2026-01-01"}, {"", "v0.7.0", "2026-05-09"}, true},
        // Skip after Later of the same tag clears the postponement.
        {"skip", {"", "v0.7.0", "2026-05-09"}, {"v0.7.0", "", ""}, true},
        // A postponement of another tag stays.
        {"skip", {"v0.6.9", "v0.6.8", "2026-05-01"}, {"v0.7.0", "v0.6.8", "2026-05-01"}, true},
        {"open", {"a", "b", "c"}, {"a", "b", "c"}, false},
        {"close", {"a", "b", "c"}, {"a", "b", "c"}, false},
    };
    for (const Case& c : cases) {
        // apply_update_choice() changes its argument in place, so each case works on a copy; the
        // result says whether the fields need saving.
        UpdateChoices choices = c.before;
        EXPECT_EQ(apply_update_choice(QString::fromUtf8(c.choice), QStringLiteral("v0.7.0"), TODAY,
                                      choices),
                  c.save)
            << c.choice;
        EXPECT_EQ(choices.skipped_update_version, c.after.skipped_update_version) << c.choice;
        EXPECT_EQ(choices.update_later_version, c.after.update_later_version) << c.choice;
        EXPECT_EQ(choices.update_later_date, c.after.update_later_date) << c.choice;
    }
}

// The padding matters because stored dates are compared as text: "2026-5-9" would not equal
// "2026-05-09".
TEST(UpdateChoices, DatesAreFourTwoAndTwoDigits) {
    EXPECT_EQ(date_text(QDate(2026, 5, 9)), u"2026-05-09");
    EXPECT_EQ(date_text(QDate(2031, 12, 31)), u"2031-12-31");
    EXPECT_EQ(date_text(QDate(987, 1, 2)), u"0987-01-02");
}

TEST(UpdateChoices, TheDialogIsCentredButNeverLeftOfOrAboveTheWindow) {
    struct Case {
        QRect owner;
        QSize dialog;
        QPoint position;
    };
    // First case: x = 100 + (980 - 400) / 2 = 390 and y = 50 + (860 - 150) / 2 = 405. In the 300
    // wide window x would come to 100 - 50 = 50, left of the window, so it is held at 100. The
    // window's own position may be negative, as on a screen left of the main one.
    const Case cases[] = {
        {{100, 50, 980, 860}, {400, 150}, {390, 405}},
        {{100, 50, 981, 861}, {400, 150}, {390, 405}}, // halves are rounded down
        {{-500, -20, 900, 700}, {301, 101}, {-201, 279}},
        {{100, 50, 300, 860}, {400, 150}, {100, 405}}, // wider than the window
        {{100, 50, 980, 100}, {400, 150}, {390, 50}},  // taller than the window
        {{0, 0, 400, 150}, {400, 150}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(centred_position(c.owner, c.dialog), c.position)
            << c.owner.x() << ',' << c.owner.y() << ' ' << c.owner.width() << 'x'
            << c.owner.height();
}
