/*
 * Runs history sessions on a real database file in a temporary folder and compares what the model
 * shows with what the file holds. The session writes on a thread of its own, so the tests wait for
 * a row to appear, or call wait_until_written() before they read the file. The fixture makes the
 * sessions, gathers their log lines and writes the media files. Its sessions share one database
 * path, so a second session in a test stands for the next start of the program.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include "download/download_row.h"
#include "history/history_database.h"
#include "history/history_session.h"
#include "support/app_fixture.h"
#include "support/files.h"

using namespace Qt::StringLiterals;

namespace {

// A day in milliseconds, 86,400,000, the unit of currentMSecsSinceEpoch(); being a qint64, it
// keeps products such as 10 * DAY_MS in 64 bits.
constexpr qint64 DAY_MS = 24LL * 60 * 60 * 1000;

// Makes an entry as it is before it is recorded: id and size are left unset, since the session
// fills them in. The title is the file name without its last suffix, so "late.mp4" is found again
// as "late".
HistoryEntry saved(const QString& path, qint64 saved_at = QDateTime::currentMSecsSinceEpoch()) {
    HistoryEntry made;
    made.saved_at = saved_at;
    made.title = QFileInfo(path).completeBaseName();
    made.url = u"https://example.org/"_s + made.title;
    made.path = path;
    made.saved_as = u"Best"_s;
    return made;
}

// Gives each test an empty folder and an empty log, so no history is carried from one test to the
// next.
class HistorySessionTest : public testing::Test {
protected:
    // The session is returned unopened, so that a test can record before the open or prepare the
    // file first; call open() on it when the database is needed.
    std::unique_ptr<HistorySession> session(HistoryKeeping keeping = {}) {
        auto made = std::make_unique<HistorySession>(HistorySessionSetup{
            dir.filePath(u"user/data/history.sqlite"_s), SharedLanguage(Language::en), keeping});
        // Connected before the open, because the line about a damaged file is logged during it.
        // The lambda writes to the fixture, which outlives the sessions held by the test bodies.
        made->connect(made.get(), &HistorySession::log,
                      [this](const QString& line) { logged << line; });
        return made;
    }

    // The open finishes later than the call, hence the wait. ASSERT_TRUE needs a function
    // returning void, and on failure it leaves only this helper, not the test that called it.
    static void open(HistorySession& history) {
        history.open();
        ASSERT_TRUE(wait_until([&] { return history.is_open(); }));
    }

    // What the database holds, read as the next start reads it.
    std::vector<HistoryEntry> stored() const {
        // Reads the file through a second HistoryDatabase, apart from any session. While a session
        // is alive, call its wait_until_written() first, or entries still to be written are
        // missed.
        HistoryDatabase db(u"check"_s);
        return db.open(dir.filePath(u"user/data/history.sqlite"_s), QDateTime::currentDateTime())
            .entries;
    }

    // Writes the file anew at each call, so calling it again with the same name puts a removed
    // file back.
    QString file(const QString& name, const QByteArray& content = "media") const {
        write_file(dir.filePath(name), content);
        return dir.filePath(name);
    }

    // Deleted with all it holds when the fixture goes, which is after the test's own sessions have
    // ended.
    QTemporaryDir dir;
    QStringList logged;
};

} // namespace

// A row the download list saved becomes an entry with the file's path beside its folder.
TEST(HistoryEntryFor, TakesWhatTheRowSaved) {
    DownloadRow row;
    row.title = u"Clip"_s;
    row.saved_as = u"Audio only / AAC"_s;
    row.job.url = u"https://example.org/watch/1"_s;
    row.job.dest = u"/home/u/Videos"_s;
    row.job.file_name = u"Clip.m4a"_s;
    row.job.audio_only = true;
    // The time is passed in rather than read from the clock, so 42 must come back unchanged; the
    // path is dest and file_name joined by a slash.
    const HistoryEntry entry = history_entry_for(row, 42);
    EXPECT_EQ(entry.saved_at, 42);
    EXPECT_EQ(entry.title, u"Clip"_s);
    EXPECT_EQ(entry.url, u"https://example.org/watch/1"_s);
    EXPECT_EQ(entry.path, u"/home/u/Videos/Clip.m4a"_s);
    EXPECT_EQ(entry.saved_as, u"Audio only / AAC"_s);
    EXPECT_TRUE(entry.audio_only);
}

// Recorded before the database is open, recorded after: both are kept, with their sizes read
// on the database's thread, and come back at the next start; the database's folder is made.
TEST_F(HistorySessionTest, WhatIsRecordedIsKeptAndComesBack) {
    {
        // The inner scope ends the session before stored() reads the file, as closing the program
        // would.
        const auto history = session();
        // The contents are five and three bytes long, so the sizes expected below tell which file
        // was measured for which entry.
        history->record(saved(file(u"early.mp4"_s, "12345"), 1000));
        open(*history);
        history->record(saved(file(u"late.mp4"_s, "123"), 2000));
        ASSERT_TRUE(wait_until([&] { return history->model().rowCount() == 2; }));
        EXPECT_EQ(history->model().entry_at(0)->title, u"late"_s);
        EXPECT_EQ(history->model().entry_at(0)->size, 3);
        EXPECT_EQ(history->model().entry_at(1)->size, 5);
        // Ids grow in the order of recording, across the open as well: the early entry has the
        // lower one.
        EXPECT_GT(history->model().entry_at(0)->id, history->model().entry_at(1)->id);
    }
    const std::vector<HistoryEntry> entries = stored();
    ASSERT_EQ(entries.size(), 2u);
    // The database answers oldest first, the reverse of the model's rows, so "early" is at 0 here
    // and at 1 above.
    EXPECT_EQ(entries[0].title, u"early"_s);
    EXPECT_EQ(entries[1].title, u"late"_s);
    const auto again = session();
    open(*again);
    EXPECT_EQ(again->model().rowCount(), 2);
    EXPECT_TRUE(logged.isEmpty()) << logged.join(u'\n').toStdString();
}

TEST_F(HistorySessionTest, RemovedAndClearedEntriesAreGoneFromTheFile) {
    const auto history = session();
    open(*history);
    for (const QString& name : {u"a.mp4"_s, u"b.mp4"_s, u"c.mp4"_s})
        history->record(saved(file(name)));
    ASSERT_TRUE(wait_until([&] { return history->model().rowCount() == 3; }));
    // The row leaves the model at once, but the file changes on the other thread; without the wait
    // below, stored() could still find three entries.
    history->remove({history->model().entry_at(1)->id});
    EXPECT_EQ(history->model().rowCount(), 2);
    history->wait_until_written();
    EXPECT_EQ(stored().size(), 2u);
    history->clear();
    EXPECT_EQ(history->model().rowCount(), 0);
    history->wait_until_written();
    EXPECT_TRUE(stored().empty());
}

// Off records nothing; a limit of days forgets the older entries at the open and whenever it
// is chosen, in the file as in the rows.
TEST_F(HistorySessionTest, OffAndTheDayLimit) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    {
        const auto history = session();
        open(*history);
        // Recorded without a day limit, so even the ten-day-old entry is kept. Reopened with 7
        // days, the ten-day entry goes and 2 remain; with 2 days the three-day entry goes too and
        // 1 remains.
        history->record(saved(file(u"ten.mp4"_s), now - 10 * DAY_MS));
        history->record(saved(file(u"three.mp4"_s), now - 3 * DAY_MS));
        history->record(saved(file(u"today.mp4"_s), now));
        ASSERT_TRUE(wait_until([&] { return history->model().rowCount() == 3; }));
    }
    const auto history = session({true, 7});
    open(*history);
    EXPECT_EQ(history->model().rowCount(), 2);
    history->set_keeping({true, 2});
    EXPECT_EQ(history->model().rowCount(), 1);
    EXPECT_EQ(history->model().entry_at(0)->title, u"today"_s);
    history->set_keeping({false, 0});
    history->record(saved(file(u"unrecorded.mp4"_s)));
    // A row that must not come cannot be waited for. Instead all writing is finished and the
    // queued events are run, so that a wrongly recorded entry would have reached the model before
    // the count.
    history->wait_until_written();
    QCoreApplication::processEvents();
    EXPECT_EQ(history->model().rowCount(), 1);
    EXPECT_EQ(stored().size(), 1u);
    history->set_keeping({true, 0});
    history->record(saved(file(u"recorded.mp4"_s)));
    ASSERT_TRUE(wait_until([&] { return history->model().rowCount() == 2; }));
}

// A damaged file is set aside with a line in the log, and the history goes on in a new one.
TEST_F(HistorySessionTest, ADamagedDatabaseIsToldAndReplaced) {
    QDir().mkpath(dir.filePath(u"user/data"_s));
    // 4096 bytes of 'z' lack the header that a SQLite file starts with, so the file is there but
    // cannot be read as a database.
    write_file(dir.filePath(u"user/data/history.sqlite"_s), QByteArray(4096, 'z'));
    const auto history = session();
    open(*history);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.front().startsWith(
        u"[History] The history file was damaged; it was set aside as history.damaged-"_s))
        << logged.front().toStdString();
    EXPECT_TRUE(logged.front().endsWith(u".sqlite and the history starts empty."_s));
    // The part of the name after "damaged-" varies, so a wildcard finds the file; its bytes must
    // be the old ones, since it is moved aside and not rewritten.
    const QStringList aside =
        QDir(dir.filePath(u"user/data"_s)).entryList({u"history.damaged-*.sqlite"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(read_file(dir.filePath(u"user/data/"_s + aside.front())), QByteArray(4096, 'z'));
    history->record(saved(file(u"kept.mp4"_s)));
    ASSERT_TRUE(wait_until([&] { return history->model().rowCount() == 1; }));
    history->wait_until_written();
    EXPECT_EQ(stored().size(), 1u);
}

// The files are looked for again on the database's thread: one removed is shown as missing,
// one put back as there.
TEST_F(HistorySessionTest, CheckingTheFilesMarksTheMissingOnes) {
    const auto history = session();
    open(*history);
    const QString video = file(u"video.mp4"_s);
    history->record(saved(video));
    ASSERT_TRUE(wait_until([&] { return history->model().rowCount() == 1; }));
    EXPECT_FALSE(history->model().entry_at(0)->missing);
    ASSERT_TRUE(QFile::remove(video));
    // The check only starts here and its answer comes later, so the mark is waited for, both when
    // it is set and when it is taken off.
    history->check_files();
    ASSERT_TRUE(wait_until([&] { return history->model().entry_at(0)->missing; }));
    file(u"video.mp4"_s);
    history->check_files();
    ASSERT_TRUE(wait_until([&] { return !history->model().entry_at(0)->missing; }));
}
