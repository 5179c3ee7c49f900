#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "notify/download_watch.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// A list, its scheduler whose runs only record that they started, and the watch over them:
// the test ends the runs and says whether the window is active.
class DownloadWatchTest : public testing::Test {
protected:
    DownloadWatchTest()
        : model(SharedLanguage(Language::en))
        , scheduler(model, [](const DownloadRow&, const std::shared_ptr<RunControl>&) {})
        , watch(model, scheduler, lang, [this] { return window_active; }) {
        QObject::connect(&watch, &DownloadWatch::notice, [this](const Notice& notice) {
            notices << notice.title + u" | "_s + notice.body;
        });
        QObject::connect(&watch, &DownloadWatch::busy_changed,
                         [this](bool busy) { busy_changes << busy; });
    }

    quint64 add(const QString& title, quint64 group = 0) {
        DownloadRow row;
        row.title = title;
        row.job = {u"https://site.test/"_s + title, u"best"_s, false, u"/dl"_s, title + u".mp4"};
        row.group = group;
        const quint64 id = model.add_row(std::move(row));
        scheduler.start_waiting();
        return id;
    }

    // Lets the watch see what the scheduler did: its look waits for the event loop.
    static void settle() { QTest::qWait(10); }

    SharedLanguage lang{Language::en};
    DownloadListModel model;
    DownloadScheduler scheduler;
    bool window_active = false;
    DownloadWatch watch;
    QStringList notices;
    QList<bool> busy_changes;
};

TEST_F(DownloadWatchTest, ASingleVideoIsToldWhenItIsSavedOrFails) {
    const quint64 saved = add(u"Cats"_s);
    settle();
    EXPECT_TRUE(watch.busy());
    scheduler.run_ended(saved, RowState::saved);
    settle();
    const quint64 failed = add(u"Dogs"_s);
    settle();
    scheduler.run_ended(failed, RowState::failed, u"The video is private."_s);
    settle();
    EXPECT_EQ(notices, (QStringList{u"Download complete | Cats"_s,
                                    u"Download failed | Dogs\nThe video is private."_s}));
    EXPECT_EQ(busy_changes, (QList<bool>{true, false, true, false}));
    EXPECT_FALSE(watch.busy());
}

TEST_F(DownloadWatchTest, NothingIsToldWhileTheWindowIsActive) {
    window_active = true;
    scheduler.set_limit(2);
    const quint64 first = add(u"Cats"_s);
    const quint64 second = add(u"Dogs"_s);
    settle();
    scheduler.run_ended(first, RowState::saved);
    scheduler.run_ended(second, RowState::failed, u"Gone."_s);
    settle();
    EXPECT_EQ(notices, QStringList());
    // The tray and the sleep inhibitor follow the runs all the same.
    EXPECT_EQ(busy_changes, (QList<bool>{true, false}));
}

// One row handing over to the next keeps the list busy; its end gives one account.
TEST_F(DownloadWatchTest, TheWholeListEndsInOneAccount) {
    const quint64 first = add(u"One"_s);
    const quint64 second = add(u"Two"_s);
    const quint64 third = add(u"Three"_s);
    const quint64 fourth = add(u"Four"_s);
    settle();
    scheduler.run_ended(first, RowState::saved);
    settle();
    scheduler.run_ended(second, RowState::failed, u"Gone."_s);
    settle();
    scheduler.cancel(fourth);
    scheduler.run_ended(third, RowState::saved);
    settle();
    EXPECT_EQ(notices,
              (QStringList{u"Download complete | One"_s, u"Download failed | Two\nGone."_s,
                           u"Download complete | Three"_s,
                           u"All downloads have ended | 2 saved, 1 failed, 1 cancelled"_s}));
    EXPECT_EQ(busy_changes, (QList<bool>{true, false}));
}

// A playlist's videos are told in the account alone, however many there are.
TEST_F(DownloadWatchTest, APlaylistIsToldInTheAccountAlone) {
    const quint64 group = model.new_group();
    std::vector<quint64> ids;
    for (const QString& title : {u"A"_s, u"B"_s, u"C"_s, u"D"_s})
        ids.push_back(add(title, group));
    const RowState ends[] = {RowState::saved, RowState::skipped, RowState::failed, RowState::saved};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        settle();
        scheduler.run_ended(ids[i], ends[i], u"Gone."_s);
    }
    settle();
    EXPECT_EQ(notices, QStringList{u"All downloads have ended | 2 saved, 1 failed, 1 skipped"_s});
}

// A waiting row cancelled while nothing runs is not counted in the next stretch's account.
TEST_F(DownloadWatchTest, AStretchCountsOnlyItsOwnRows) {
    scheduler.hold(true);
    const quint64 waiting = add(u"Old"_s);
    scheduler.cancel(waiting);
    settle();
    scheduler.hold(false);
    const quint64 first = add(u"One"_s);
    settle();
    scheduler.run_ended(first, RowState::saved);
    settle();
    EXPECT_EQ(notices, QStringList{u"Download complete | One"_s});
}

TEST_F(DownloadWatchTest, TheTooltipCountsTheStretchAndItsProgress) {
    scheduler.set_limit(2);
    const quint64 first = add(u"One"_s);
    const quint64 second = add(u"Two"_s);
    add(u"Three"_s);
    add(u"Four"_s);
    settle();
    EXPECT_EQ(watch.progress_text(),
              u"Tavrin Video Downloader\nDownloading: 0 of 4 ended (0.0%)"_s);
    scheduler.run_ended(first, RowState::saved);
    scheduler.run_progress(second, {50.0, {}, {}});
    settle();
    // The first whole, the second half way, the third just started, the fourth waiting.
    EXPECT_EQ(watch.progress_text(),
              u"Tavrin Video Downloader\nDownloading: 1 of 4 ended (37.5%)"_s);
    lang.store(Language::ja);
    EXPECT_EQ(watch.progress_text(),
              u"Tavrin Video Downloader\nダウンロード中: 1/4 件終了 (37.5%)"_s);
}

} // namespace
