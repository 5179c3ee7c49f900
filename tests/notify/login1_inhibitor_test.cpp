#include <gtest/gtest.h>

#include <QTest>

#include "notify/login1_inhibitor.h"
#include "notify/private_bus.h"
#include "notify/stand_in_services.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

class Login1InhibitorTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(bus.address().isEmpty());
        ASSERT_TRUE(login1.registered);
    }

    PrivateBus bus;
    StandInLogin1 login1{bus.connect()};
    SharedLanguage lang{Language::en};
    Login1Inhibitor inhibitor{bus.opener(), lang};
};

TEST_F(Login1InhibitorTest, HoldsTheLockUntilReleased) {
    inhibitor.hold(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhibitor.holding(); }, 10000));
    ASSERT_EQ(login1.asked.size(), 1);
    const StandInLogin1::Asked& asked = login1.asked.front();
    EXPECT_EQ(asked.what, u"sleep:idle"_s);
    EXPECT_EQ(asked.who, u"Tavrin Video Downloader"_s);
    EXPECT_EQ(asked.why, u"Downloads are running"_s);
    EXPECT_EQ(asked.mode, u"block"_s);
    EXPECT_TRUE(login1.held(0));

    // Held again while it holds, it asks for no second lock.
    inhibitor.hold(true);
    QTest::qWait(100);
    EXPECT_EQ(login1.asked.size(), 1);

    inhibitor.hold(false);
    EXPECT_FALSE(inhibitor.holding());
    EXPECT_FALSE(login1.held(0));
}

// Released before logind answers, the lock it then hands out is let go at once.
TEST_F(Login1InhibitorTest, ALockAnsweredAfterTheReleaseIsLetGo) {
    inhibitor.hold(true);
    inhibitor.hold(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return login1.asked.size() == 1; }, 10000));
    QTest::qWait(100);
    EXPECT_FALSE(inhibitor.holding());
    EXPECT_FALSE(login1.held(0));

    inhibitor.hold(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return inhibitor.holding(); }, 10000));
    EXPECT_EQ(login1.asked.size(), 2);
    EXPECT_TRUE(login1.held(1));
}

// Without logind the computer sleeps as it would, and nothing breaks.
TEST(Login1InhibitorWithoutService, HoldsNothing) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    Login1Inhibitor inhibitor(bus.opener(), SharedLanguage(Language::en));
    inhibitor.hold(true);
    QTest::qWait(200);
    EXPECT_FALSE(inhibitor.holding());
    inhibitor.hold(false);
}

} // namespace
