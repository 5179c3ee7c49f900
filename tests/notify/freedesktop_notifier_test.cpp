#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "notify/freedesktop_notifier.h"
#include "notify/private_bus.h"
#include "notify/stand_in_services.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// Every message Qt logs while it lives.
struct MessageRecorder {
    MessageRecorder() {
        recorded = &messages;
        previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { *recorded << text; });
    }
    ~MessageRecorder() { qInstallMessageHandler(previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    static inline QStringList* recorded = nullptr;
    QtMessageHandler previous = nullptr;
    QStringList messages;
};

class FreedesktopNotifierTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(bus.address().isEmpty()); }

    PrivateBus bus;
};

// The body is escaped for a service that reads markup and sent as it is to one that does not;
// a click on the notification is told, a click on another application's is not.
TEST_F(FreedesktopNotifierTest, NotifiesAndTellsOfItsOwnClicks) {
    struct Case {
        QStringList capabilities;
        QString body;
    };
    const Case cases[] = {
        {{u"body"_s, u"body-markup"_s, u"actions"_s}, u"Tom &amp; Jerry &lt;1&gt;"_s},
        {{u"body"_s, u"actions"_s}, u"Tom & Jerry <1>"_s},
    };
    for (const Case& c : cases) {
        StandInNotifications service(bus.connect(), c.capabilities);
        ASSERT_TRUE(service.registered);
        FreedesktopNotifier notifier(bus.opener());
        QSignalSpy clicked(&notifier, &FreedesktopNotifier::clicked);
        notifier.show({u"Download complete"_s, u"Tom & Jerry <1>"_s}, u"Show Window"_s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.sent.size() == 1; }, 10000));
        const StandInNotifications::Sent& sent = service.sent.front();
        EXPECT_EQ(sent.app, u"Tavrin Video Downloader"_s);
        EXPECT_EQ(sent.summary, u"Download complete"_s);
        EXPECT_EQ(sent.body, c.body);
        EXPECT_EQ(sent.actions, (QStringList{u"default"_s, u"Show Window"_s}));

        service.click(sent.id + 100);
        service.click(sent.id, u"other"_s);
        service.click(sent.id);
        ASSERT_TRUE(clicked.wait(10000));
        QTest::qWait(50);
        EXPECT_EQ(clicked.size(), 1);
    }
}

// Without a notification service nothing is shown and nothing is said.
TEST_F(FreedesktopNotifierTest, WithoutAServiceNothingIsSaid) {
    const MessageRecorder recorder;
    FreedesktopNotifier notifier(bus.opener());
    QSignalSpy clicked(&notifier, &FreedesktopNotifier::clicked);
    notifier.show({u"Download complete"_s, u"Cats"_s}, u"Show Window"_s);
    notifier.show({u"Download failed"_s, u"Dogs"_s}, u"Show Window"_s);
    // Time for the bus's refusals, which come at once.
    QTest::qWait(300);
    EXPECT_EQ(recorder.messages, QStringList());
    EXPECT_TRUE(clicked.isEmpty());
}

} // namespace
