#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "download/download_list_file.h"
#include "download/download_session.h"
#include "engine/friendly_error.h"
#include "support/files.h"
#include "support/processes.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// A stand-in engine: the download options reach the script as its arguments, the video's
// address last, and the address's last word says what it does.
const QString ENGINE = QStringLiteral(R"(for a; do url=$a; done
case "$url" in
*/saved*) echo '[download] Destination: saved.mp4'; echo '[download]  50.0% of 1.00MiB'
         echo '[Merger] Merging formats into "saved.mp4"' ;;
*/kept) echo '[download] kept.mp4 has already been downloaded' ;;
*/failed) echo "ERROR: [site] failed: Video unavailable"; exit 1 ;;
*/slow*) echo '[download]   1.0% of 1.00MiB'; sleep 60; exit 3 ;;
esac)");

// The explanation the window gives of a failed run, in English.
QString explain(const QString& details) {
    return friendly_error(details, Language::en);
}

// The downloads without a window: what they tell the window is written down in order, and
// the test drains the worker queue as the window would.
class DownloadSessionTest : public testing::Test {
protected:
    DownloadSessionTest()
        : queue(std::make_shared<WorkerQueue>())
        , session({queue, std::make_shared<EngineCopy>(QString(), QString()),
                   [this] {
                       return QStringList{u"/bin/sh"_s, u"-c"_s, ENGINE, marker};
                   },
                   SharedLanguage(Language::en), folder.filePath(u"downloads.json"_s), QString(),
                   explain}) {
        QObject::connect(&session, &DownloadSession::status,
                         [this](const QString& text) { told << u"status: "_s + text; });
        QObject::connect(&session, &DownloadSession::log,
                         [this](const QString& line) { told << u"log: "_s + line; });
        QObject::connect(&session, &DownloadSession::progress, [this](double percent) {
            told << u"progress: "_s + QString::number(percent);
        });
        QObject::connect(&session, &DownloadSession::download_failed,
                         [this](const QString& text) { told << u"failed box: "_s + text; });
        QObject::connect(&session, &DownloadSession::group_finished,
                         [this](const PlaylistSummary& summary) {
                             told << QStringLiteral("group box: %1 saved, %2 skipped, %3 "
                                                    "failed, %4 not downloaded")
                                         .arg(summary.saved)
                                         .arg(summary.skipped)
                                         .arg(summary.failed.size())
                                         .arg(summary.not_downloaded);
                         });
    }

    ~DownloadSessionTest() override { session.close(std::chrono::seconds(5)); }

    NewDownloads video(const QString& what) const {
        NewDownloads added;
        DownloadRow row;
        row.title = u"Video "_s + what;
        row.log_line = u"--- Download started: "_s + what + u" ---"_s;
        row.job = {u"https://site.test/"_s + what, u"18"_s, false, folder.path(), what + u".mp4"};
        added.rows.push_back(std::move(row));
        return added;
    }

    NewDownloads list(const QStringList& endings, const std::vector<bool>& skipped = {}) const {
        std::vector<PlaylistEntry> videos;
        for (const QString& what : endings)
            videos.push_back({u"https://site.test/"_s + what, u"Video "_s + what, {}, what});
        const std::vector<bool> exists =
            skipped.empty() ? std::vector<bool>(videos.size(), false) : skipped;
        return playlist_downloads(
            videos, exists, {folder.path(), ListQuality::best, false, true, false}, Language::en);
    }

    // The engine lines of the runs go to the log through the queue, as "engine: ".
    bool drain_until(const std::function<bool()>& done, int ms = 20000) {
        return QTest::qWaitFor(
            [&] {
                while (std::optional<WorkerMessage> message = queue->try_take())
                    if (!session.handle(*message))
                        if (const QString* line = message->payload_as<QString>())
                            told << u"engine: "_s + *line;
                return done();
            },
            ms);
    }

    bool idle() const { return !session.running(); }

    RowState state_of(int position) const {
        return session.model().rows()[static_cast<std::size_t>(position)].state;
    }

    QTemporaryDir folder;
    // Names this test's engines among the machine's processes.
    const QString marker =
        u"tavrin-session-test-"_s + QString::number(QCoreApplication::applicationPid());
    WorkerQueueHandle queue;
    DownloadSession session;
    QStringList told;
};

} // namespace

// A video alone tells of its run as the window's one download always did.
TEST_F(DownloadSessionTest, AVideoAloneTellsOfItsRunAsTheOneDownload) {
    session.start_waiting();
    session.add(video(u"saved"_s));
    ASSERT_TRUE(drain_until([&] { return idle(); }));
    EXPECT_EQ(told, (QStringList{u"progress: 0"_s, u"status: Starting…"_s,
                                 u"log: --- Download started: saved ---"_s,
                                 u"engine: [download] Destination: saved.mp4"_s,
                                 u"engine: [download]  50.0% of 1.00MiB"_s, u"progress: 50"_s,
                                 u"status: Downloading… 50.0%"_s,
                                 u"engine: [Merger] Merging formats into \"saved.mp4\""_s,
                                 u"status: Merging video and audio…"_s, u"progress: 100"_s,
                                 u"status: Complete"_s, u"log: --- Download complete ---"_s}));
    EXPECT_EQ(state_of(0), RowState::saved);

    told.clear();
    session.add(video(u"failed"_s));
    ASSERT_TRUE(drain_until([&] { return idle(); }));
    EXPECT_EQ(told.mid(3),
              (QStringList{u"engine: ERROR: [site] failed: Video unavailable"_s,
                           u"status: Failed"_s, u"log: --- Download failed ---"_s,
                           u"failed box: The video could not be accessed. Check for regional "
                           u"restrictions, deletion, or sign-in requirements."_s}));
    EXPECT_EQ(state_of(1), RowState::failed);
}

// A list's rows tell of themselves in one log line each, without the engine's lines; a failure
// does not stop the rest, a file the user chose to keep asks no engine, and the group ends in
// one account, whose box comes last.
TEST_F(DownloadSessionTest, AListsRowsTellOfThemselvesInOneLineEachAndEndInOneAccount) {
    session.start_waiting();
    session.add(
        list({u"saved"_s, u"failed"_s, u"kept"_s, u"saved2"_s}, {false, false, false, true}));
    ASSERT_TRUE(drain_until([&] { return idle(); }));
    EXPECT_EQ(told, (QStringList{
                        u"log: --- Playlist download started: 4 videos / best ---"_s,
                        u"progress: 0"_s,
                        u"status: 1 of 4: Video saved"_s,
                        u"progress: 50"_s,
                        u"log: [1/4] Saved: Video saved"_s,
                        u"progress: 0"_s,
                        u"status: 2 of 4: Video failed"_s,
                        u"log: [2/4] Failed: Video failed: The video could not be accessed. "
                        u"Check for regional restrictions, deletion, or sign-in "
                        u"requirements.\nERROR: [site] failed: Video unavailable"_s,
                        u"progress: 0"_s,
                        u"status: 3 of 4: Video kept"_s,
                        u"log: [3/4] Skipped, the file exists: Video kept"_s,
                        u"log: [4/4] Skipped, the file exists: Video saved2"_s,
                        u"status: Finished: 1 saved, 2 skipped, 1 failed"_s,
                        u"log: --- Playlist download finished: 1 saved, 2 skipped, 1 failed ---"_s,
                        u"group box: 1 saved, 2 skipped, 1 failed, 0 not downloaded"_s,
                    }))
        << told.join(u'\n').toStdString();
}

// Cancel ends the list's video being saved and leaves the rest of its group; a video added
// before the list is no part of it and goes on until Cancel follows it in turn. While it runs,
// the list's account is told without a box, which would hold it.
TEST_F(DownloadSessionTest, CancelEndsTheListsVideoAndLeavesTheRestOfItsGroup) {
    session.set_limit(2);
    session.start_waiting();
    session.add(video(u"slow"_s));
    session.add(list({u"slow2"_s, u"slow3"_s, u"saved"_s}));
    // Both engines have told how far they are.
    ASSERT_TRUE(drain_until(
        [&] { return session.model().rows()[0].progress && session.model().rows()[1].progress; }));
    EXPECT_EQ(processes_naming(marker).size(), 2);
    // The row started last is the one followed.
    ASSERT_EQ(state_of(1), RowState::running);
    told.clear();
    ASSERT_TRUE(session.cancel_followed());
    EXPECT_EQ(told, QStringList{u"status: Cancelled"_s});
    ASSERT_TRUE(drain_until([&] { return state_of(1) == RowState::cancelled; }));
    EXPECT_EQ(told.mid(1), (QStringList{
                               u"log: [1/3] Cancelled: Video slow2"_s,
                               u"status: Cancelled: 0 saved, 0 skipped, 0 failed, 3 not "
                               u"downloaded"_s,
                               u"log: --- Playlist download cancelled: 0 saved, 0 skipped, 0 "
                               u"failed, 3 not downloaded ---"_s,
                           }))
        << told.join(u'\n').toStdString();
    EXPECT_EQ(state_of(0), RowState::running);
    EXPECT_EQ(processes_naming(marker).size(), 1);

    told.clear();
    ASSERT_TRUE(session.cancel_followed());
    ASSERT_TRUE(drain_until([&] { return idle(); }));
    EXPECT_EQ(told, (QStringList{u"status: Cancelled"_s, u"status: Failed"_s,
                                 u"log: --- Download failed ---"_s,
                                 u"failed box: The operation failed. Details are shown in the "
                                 u"log below."_s}))
        << told.join(u'\n').toStdString();
    EXPECT_EQ(state_of(0), RowState::cancelled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return processes_naming(marker).isEmpty(); }, 10000));
    EXPECT_FALSE(session.cancel_followed());
}

// With another row running or waiting, a video's failure is told in its row and in a log line
// that names it and gives the explanation, and no box holds the rest of the list.
TEST_F(DownloadSessionTest, AFailureAmongOtherRowsIsToldInItsRowAndTheLogWithoutABox) {
    const QString failed_line = u"log: --- Download failed: Video failed: The video could not be "
                                u"accessed. Check for regional restrictions, deletion, or sign-in "
                                u"requirements. ---"_s;
    struct Case {
        const char* name;
        int limit;
        // The other row is added first and runs, or is added after and waits.
        QString other;
        bool other_first;
    };
    const Case cases[] = {{"another runs", 2, u"slow"_s, true},
                          {"another waits", 1, u"saved"_s, false}};
    std::vector<DownloadRow> finished;
    QObject::connect(&session, &DownloadSession::row_finished,
                     [&](const DownloadRow& row) { finished.push_back(row); });
    session.start_waiting();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        session.model().clear_finished();
        told.clear();
        finished.clear();
        session.set_limit(each.limit);
        if (each.other_first)
            session.add(video(each.other));
        const quint64 failed = session.add(video(u"failed"_s));
        if (!each.other_first)
            session.add(video(each.other));
        ASSERT_TRUE(drain_until([&] { return !finished.empty(); }));
        const DownloadRow* row = session.model().find(failed);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->state, RowState::failed);
        EXPECT_EQ(row->error, explain(u"ERROR: [site] failed: Video unavailable"_s));
        EXPECT_EQ(session.model().state_text(*row), u"Failed: "_s + row->error);
        ASSERT_EQ(finished.size(), 1U);
        EXPECT_EQ(finished.front().id, failed);
        EXPECT_EQ(finished.front().error, row->error);
        EXPECT_TRUE(told.contains(failed_line)) << told.join(u'\n').toStdString();
        EXPECT_FALSE(told.contains(u"log: --- Download failed ---"_s));
        // The other row's run: the slow one is stopped, then ends alone without a box too.
        const quint64 other = session.model().id_at(each.other_first ? 0 : 1);
        if (each.other == u"slow") {
            ASSERT_TRUE(session.cancel(other));
        }
        ASSERT_TRUE(drain_until([&] { return idle(); }));
        EXPECT_TRUE(told.filter(u"failed box"_s).isEmpty()) << told.join(u'\n').toStdString();
        EXPECT_EQ(finished.size(), 2U);
    }
}

// A row the user stops ends as cancelled without a box, alone or among others; Cancel among
// other rows does the same (Cancel of a video alone fails it with the box, as ever).
TEST_F(DownloadSessionTest, AStoppedRowIsCancelledWithoutABox) {
    struct Case {
        const char* name;
        // The videos added; the stopped one is the last.
        QStringList videos;
        bool by_cancel;
    };
    const Case cases[] = {{"Stop alone", {u"slow"_s}, false},
                          {"Stop among others", {u"slow"_s, u"slow2"_s}, false},
                          {"Cancel among others", {u"slow"_s, u"slow2"_s}, true}};
    session.set_limit(2);
    session.start_waiting();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        session.model().clear_finished();
        quint64 stopped = 0;
        for (const QString& what : each.videos)
            stopped = session.add(video(what));
        ASSERT_TRUE(drain_until([&] {
            return std::all_of(session.model().rows().begin(), session.model().rows().end(),
                               [](const DownloadRow& row) { return row.progress.has_value(); });
        }));
        told.clear();
        ASSERT_TRUE(each.by_cancel ? session.cancel_followed() : session.cancel(stopped));
        ASSERT_TRUE(
            drain_until([&] { return session.model().find(stopped)->state != RowState::running; }));
        EXPECT_EQ(session.model().find(stopped)->state, RowState::cancelled);
        const QString title = session.model().find(stopped)->title;
        EXPECT_EQ(told.mid(told.size() - 2),
                  (QStringList{u"status: Cancelled"_s,
                               u"log: --- Download cancelled: "_s + title + u" ---"_s}))
            << told.join(u'\n').toStdString();
        EXPECT_TRUE(told.filter(u"box"_s).isEmpty()) << told.join(u'\n').toStdString();
        // The rest go on until they are stopped in turn.
        for (const DownloadRow& row : session.model().rows()) {
            if (row.id == stopped)
                continue;
            EXPECT_EQ(row.state, RowState::running);
            session.cancel(row.id);
        }
        ASSERT_TRUE(drain_until([&] { return idle(); }));
        EXPECT_TRUE(told.filter(u"box"_s).isEmpty()) << told.join(u'\n').toStdString();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return processes_naming(marker).isEmpty(); }, 10000));
}

// A playlist that ends while a video added beside it still runs gives its account in the
// status and the log, without the box that would hold the video's run.
TEST_F(DownloadSessionTest, AListThatEndsWhileAnotherRowRunsGivesItsAccountWithoutABox) {
    session.set_limit(2);
    session.start_waiting();
    const quint64 running = session.add(video(u"slow"_s));
    session.add(list({u"failed"_s, u"saved"_s}));
    ASSERT_TRUE(
        drain_until([&] { return session.model().rows().back().state == RowState::saved; }));
    EXPECT_TRUE(
        told.contains(u"log: --- Playlist download finished: 1 saved, 0 skipped, 1 failed ---"_s))
        << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.contains(u"status: Finished: 1 saved, 0 skipped, 1 failed"_s));
    EXPECT_TRUE(told.filter(u"box"_s).isEmpty()) << told.join(u'\n').toStdString();
    EXPECT_EQ(session.model().find(running)->state, RowState::running);
    ASSERT_TRUE(session.cancel(running));
    ASSERT_TRUE(drain_until([&] { return idle(); }));
    EXPECT_TRUE(told.filter(u"box"_s).isEmpty()) << told.join(u'\n').toStdString();
}

// The rows of the last run wait until the window has checked the tools; closing ends every
// engine and keeps the rows that ran, to run again.
TEST_F(DownloadSessionTest, RowsReadBackWaitForTheStartAndClosingKeepsTheRunningOnes) {
    session.set_limit(2);
    session.add(video(u"slow"_s));
    session.add(video(u"slow2"_s));
    ASSERT_TRUE(drain_until([&] { return processes_naming(marker).size() == 2; }));
    session.close(std::chrono::seconds(5));
    // The window handles nothing after its close.
    EXPECT_TRUE(QTest::qWaitFor([&] { return processes_naming(marker).isEmpty(); }, 10000));
    const std::optional<std::vector<DownloadRow>> kept =
        rows_from_document(read_file(folder.filePath(u"downloads.json"_s)));
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 2U);
    EXPECT_EQ((*kept)[0].state, RowState::queued);
    EXPECT_EQ((*kept)[1].title, u"Video slow2");

    WorkerQueueHandle next_queue = std::make_shared<WorkerQueue>();
    DownloadSession next({next_queue, std::make_shared<EngineCopy>(QString(), QString()),
                          [this] {
                              return QStringList{u"/bin/sh"_s, u"-c"_s, ENGINE, marker};
                          },
                          SharedLanguage(Language::en), folder.filePath(u"downloads.json"_s),
                          QString(), explain});
    ASSERT_EQ(next.model().rowCount(), 2);
    next.set_limit(2);
    EXPECT_FALSE(next.running());
    next.start_waiting();
    EXPECT_EQ(next.scheduler().running(), 2);
    next.close(std::chrono::seconds(5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return processes_naming(marker).isEmpty(); }, 10000));
}
