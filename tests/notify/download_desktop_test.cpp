#include <gtest/gtest.h>

#include <QAction>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "download/download_session.h"
#include "notify/download_desktop.h"
#include "notify/private_bus.h"
#include "notify/stand_in_services.h"
#include "support/processes.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// A stand-in engine: the video's address, its last argument, says what it does.
const QString ENGINE = QStringLiteral(R"(for a; do url=$a; done
case "$url" in
*/saved*) echo '[download] Destination: saved.mp4'; echo '[download]  50.0% of 1.00MiB' ;;
*/failed) echo "ERROR: [site] failed: Video unavailable"; exit 1 ;;
*/slow*) echo '[download]   1.0% of 1.00MiB'; sleep 60; exit 3 ;;
esac)");

// The downloads of a window that is not shown until the test shows it, with the desktop's
// notification service and logind standing in on a bus of the test's own.
class DownloadDesktopTest : public testing::Test {
protected:
    DownloadDesktopTest()
        : queue(std::make_shared<WorkerQueue>())
        , session({queue, std::make_shared<EngineCopy>(QString(), QString()),
                   [this] {
                       return QStringList{u"/bin/sh"_s, u"-c"_s, ENGINE, marker};
                   },
                   lang, folder.filePath(u"downloads.json"_s), QString(),
                   [](const QString&) {
                       return u"The video could not be accessed."_s;
                   }}) {
        QPixmap square(16, 16);
        square.fill(Qt::darkBlue);
        window.setWindowIcon(QIcon(square));
        desktop = std::make_unique<DownloadDesktop>(session, &window, lang,
                                                    DesktopBuses{bus.opener(), bus.opener()});
        session.start_waiting();
    }

    ~DownloadDesktopTest() override { session.close(std::chrono::seconds(5)); }

    void SetUp() override {
        ASSERT_FALSE(bus.address().isEmpty());
        ASSERT_TRUE(notifications.registered);
        ASSERT_TRUE(login1.registered);
    }

    void add(const QString& what) {
        NewDownloads added;
        DownloadRow row;
        row.title = u"Video "_s + what;
        row.job = {u"https://site.test/"_s + what, u"18"_s, false, folder.path(), what + u".mp4"};
        added.rows.push_back(std::move(row));
        session.add(std::move(added));
    }

    bool drain_until(const std::function<bool()>& done, int ms = 20000) {
        return QTest::qWaitFor(
            [&] {
                while (std::optional<WorkerMessage> message = queue->try_take())
                    session.handle(*message);
                return done();
            },
            ms);
    }

    bool idle() const { return !session.running(); }

    QStringList summaries() const {
        QStringList told;
        for (const StandInNotifications::Sent& sent : notifications.sent)
            told << sent.summary + u" | "_s + sent.body;
        return told;
    }

    QTemporaryDir folder;
    const QString marker =
        u"tavrin-desktop-test-"_s + QString::number(QCoreApplication::applicationPid());
    SharedLanguage lang{Language::en};
    PrivateBus bus;
    StandInNotifications notifications{bus.connect(), {u"body"_s, u"actions"_s}};
    StandInLogin1 login1{bus.connect()};
    WorkerQueueHandle queue;
    DownloadSession session;
    QWidget window;
    std::unique_ptr<DownloadDesktop> desktop;
};

// With the window away, each end is told and the list's end in one account; the computer is
// kept awake meanwhile; a click on a notice brings the window back, and the tray icon, which
// stayed for the notices, goes once the window is seen.
TEST_F(DownloadDesktopTest, WhileTheWindowIsAwayEndsAreToldAndAClickBringsItBack) {
    ASSERT_NE(QGuiApplication::applicationState(), Qt::ApplicationActive);
    add(u"saved"_s);
    add(u"failed"_s);
    ASSERT_TRUE(drain_until([&] { return idle() && notifications.sent.size() == 3; }));
    EXPECT_EQ(summaries(), (QStringList{u"Download complete | Video saved"_s,
                                        u"Download failed | Video failed\nThe video could not "
                                        u"be accessed."_s,
                                        u"All downloads have ended | 1 saved, 1 failed"_s}));
    ASSERT_EQ(login1.asked.size(), 1);
    EXPECT_FALSE(login1.held(0));
    EXPECT_TRUE(desktop->tray().icon().isVisible());
    EXPECT_FALSE(window.isVisible());

    notifications.click(notifications.sent.back().id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop->tray().icon().isVisible(); }, 10000));
    EXPECT_EQ(notifications.sent.size(), 3);
}

// Stop All cancels what waits before what runs, so nothing starts; while the window is active
// no notice is sent, the account of the cancelled rows included.
TEST_F(DownloadDesktopTest, StopAllEndsEveryRowAndLetsTheComputerSleep) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isActiveWindow(); }, 10000));
    add(u"slow1"_s);
    add(u"slow2"_s);
    add(u"slow3"_s);
    ASSERT_TRUE(drain_until([&] { return session.model().rows()[0].progress.has_value(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop->inhibitor().holding(); }, 10000));
    ASSERT_EQ(login1.asked.size(), 1);
    EXPECT_TRUE(login1.held(0));
    EXPECT_TRUE(desktop->tray().icon().isVisible());
    EXPECT_TRUE(desktop->tray().stop_action->isEnabled());
    // The tooltip follows the progress within a second.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return desktop->tray().icon().toolTip() ==
                   u"Tavrin Video Downloader\nDownloading: 0 of 3 ended (0.3%)"_s;
        },
        10000))
        << desktop->tray().icon().toolTip().toStdString();

    desktop->tray().stop_action->trigger();
    ASSERT_TRUE(drain_until([&] { return idle(); }));
    for (const DownloadRow& row : session.model().rows())
        EXPECT_EQ(row.state, RowState::cancelled) << row.title.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return processes_naming(marker).isEmpty(); }, 10000));
    QTest::qWait(50);
    EXPECT_FALSE(login1.held(0));
    EXPECT_FALSE(desktop->inhibitor().holding());
    EXPECT_FALSE(desktop->tray().icon().isVisible());
    EXPECT_FALSE(desktop->tray().stop_action->isEnabled());
    EXPECT_EQ(notifications.sent.size(), 0);
}

// Where the desktop has no tray, as here, closing the window closes it, whatever the option.
TEST_F(DownloadDesktopTest, WithoutATrayTheWindowCloses) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    window.show();
    EXPECT_FALSE(desktop->hide_on_close(false));
    EXPECT_FALSE(desktop->hide_on_close(true));
    EXPECT_TRUE(window.isVisible());
}

} // namespace
