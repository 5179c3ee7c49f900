/*
 * Checks the download history kept in an SQLite file: storing, removing, forgetting by age, and
 * starting again after damage. Tests that check what was kept write through one database object,
 * let its block end, and open the same path with another, so that what they compare comes from the
 * file and not from memory. Opening returns the entries together with the name of a file set aside
 * or the reason for a failure, and the tests look at these to tell the outcomes apart.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "history/history_database.h"
#include "support/files.h"

using namespace Qt::StringLiterals;

namespace {

// A fixed time makes the name of a set-aside file predictable: this one gives "20270104-083005".
const QDateTime NOW(QDate(2027, 1, 4), QTime(8, 30, 5));

HistoryEntry entry(qint64 saved_at, const QString& title, const QString& path = {}) {
    HistoryEntry made;
    made.saved_at = saved_at;
    made.title = title;
    made.url = u"https://example.org/watch/"_s + title;
    made.path = path.isEmpty() ? u"/nowhere/"_s + title + u".mp4" : path;
    made.size = 1234;
    made.saved_as = u"720p / avc1"_s;
    return made;
}

// Keeps the order of the entries, so comparing the result checks the sorting as well.
QStringList titles(const std::vector<HistoryEntry>& entries) {
    QStringList found;
    for (const HistoryEntry& each : entries)
        found << each.title;
    return found;
}

// GoogleTest makes a new fixture object for each test, so each begins with an empty folder, which
// is removed with the object.
class HistoryDatabaseTest : public testing::Test {
protected:
    QString path() const { return dir.filePath(u"history.sqlite"_s); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
};

} // namespace

// What is stored comes back at the next open, oldest first, every field as it was, in a
// database in write-ahead-log mode.
TEST_F(HistoryDatabaseTest, EntriesComeBackAsTheyWereStored) {
    // The file has to be there when the history is opened again, or its entry would count as
    // missing.
    write_file(dir.filePath(u"Here.m4a"_s), "sound");
    {
        HistoryDatabase db(u"first"_s);
        EXPECT_TRUE(db.open(path(), NOW).entries.empty());
        ASSERT_TRUE(db.is_open());
        // The later entry is stored first, so that "oldest first" cannot come from the order of
        // storing.
        HistoryEntry sound = entry(2000, u"Here"_s, dir.filePath(u"Here.m4a"_s));
        sound.audio_only = true;
        sound.saved_as = u"Audio only / AAC"_s;
        const std::optional<HistoryEntry> stored = db.add(sound);
        ASSERT_TRUE(stored);
        EXPECT_GT(stored->id, 0);
        ASSERT_TRUE(db.add(entry(1000, u"日本語の題"_s)));
    }
    HistoryDatabase db(u"second"_s);
    const OpenedHistory opened = db.open(path(), NOW);
    EXPECT_TRUE(opened.set_aside.isEmpty());
    EXPECT_TRUE(opened.failure.isEmpty());
    ASSERT_EQ(titles(opened.entries), (QStringList{u"日本語の題"_s, u"Here"_s}));
    const HistoryEntry& sound = opened.entries[1];
    EXPECT_EQ(sound.saved_at, 2000);
    EXPECT_EQ(sound.url, u"https://example.org/watch/Here"_s);
    EXPECT_EQ(sound.path, dir.filePath(u"Here.m4a"_s));
    EXPECT_EQ(sound.size, 1234);
    EXPECT_EQ(sound.saved_as, u"Audio only / AAC"_s);
    EXPECT_TRUE(sound.audio_only);
    EXPECT_FALSE(sound.missing);
    EXPECT_TRUE(opened.entries[0].missing);
    EXPECT_FALSE(opened.entries[0].audio_only);
    // The search text is in lower case, one part to a line: title, address, and the file's name
    // without its folder.
    EXPECT_EQ(sound.haystack, u"here\nhttps://example.org/watch/here\nhere.m4a"_s);

    // Write-ahead mode is recorded in the database file itself, so a separate connection can see
    // it.
    QSqlDatabase reader = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"reader"_s);
    reader.setDatabaseName(path());
    ASSERT_TRUE(reader.open());
    {
        // The block ends the query before the connection is removed; Qt warns about a connection
        // still in use.
        QSqlQuery mode(reader);
        ASSERT_TRUE(mode.exec(u"PRAGMA journal_mode"_s) && mode.next());
        EXPECT_EQ(mode.value(0).toString(), u"wal"_s);
    }
    reader.close();
    // This handle counts as a use too, so it is emptied before the removal.
    reader = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"reader"_s);
}

TEST_F(HistoryDatabaseTest, RemovedClearedAndForgottenEntriesStayGone) {
    std::vector<qint64> ids;
    {
        HistoryDatabase db(u"write"_s);
        db.open(path(), NOW);
        for (int at = 1; at <= 5; ++at)
            ids.push_back(db.add(entry(qint64{at} * 1000, QString::number(at)))->id);
        // The ids are in the order of storing, so positions 1 and 3 are the entries "2" and "4".
        db.remove({ids[1], ids[3]});
        // Drops "1", saved at 1000, which leaves "3" and "5" for the next open.
        db.forget_before(2000);
    }
    {
        HistoryDatabase db(u"read"_s);
        EXPECT_EQ(titles(db.open(path(), NOW).entries), (QStringList{u"3"_s, u"5"_s}));
        db.clear();
    }
    HistoryDatabase db(u"again"_s);
    EXPECT_TRUE(db.open(path(), NOW).entries.empty());
}

// Opening with a day limit forgets what was saved before it, in the file too.
TEST_F(HistoryDatabaseTest, OpenForgetsWhatIsOlderThanAsked) {
    {
        HistoryDatabase db(u"write"_s);
        db.open(path(), NOW);
        ASSERT_TRUE(db.add_all({entry(100, u"old"_s), entry(500, u"new"_s)}));
    }
    {
        HistoryDatabase db(u"limit"_s);
        // With a limit of 300 the entry saved at 100 goes and the one at 500 stays.
        EXPECT_EQ(titles(db.open(path(), NOW, 300).entries), QStringList{u"new"_s});
    }
    HistoryDatabase db(u"all"_s);
    // Opened without a limit, so "old" would be back if it had merely been left out of the answer
    // before.
    EXPECT_EQ(titles(db.open(path(), NOW).entries), QStringList{u"new"_s});
}

// A file that is no database, or a database whose table has another shape, is renamed as a
// damaged list file is, with its log, and a new empty history begins in its place;
// a second damaged file in the same second gets a name of its own.
TEST_F(HistoryDatabaseTest, ADamagedDatabaseIsSetAsideAndANewOneBegun) {
    struct Case {
        const char* what;
        std::function<void(const QString&)> damage;
    };
    // The three kinds of damage go from no database at all, through a file with just the right
    // beginning, to a sound database with the wrong columns.
    const Case cases[] = {
        {"not a database",
         [](const QString& at) {
             write_file(at, QByteArray(8192, 'x'));
         }},
        {"a header and garbage",
         [](const QString& at) {
             // The length is given because the 16-byte header ends in a zero byte, at which a
             // plain C string would stop. With the 4080 bytes after it the file is 4096 bytes
             // long.
             write_file(at, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x7f'));
         }},
        {"another table",
         [](const QString& at) {
             QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
             other.setDatabaseName(at);
             ASSERT_TRUE(other.open());
             QSqlQuery(other).exec(u"CREATE TABLE entries (name TEXT)"_s);
             QSqlQuery(other).exec(u"PRAGMA user_version=1"_s);
             other.close();
             // The two queries above were temporaries and are gone; with this handle emptied, the
             // connection can be removed.
             other = QSqlDatabase();
             QSqlDatabase::removeDatabase(u"other"_s);
         }},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const QString at = folder.filePath(u"history.sqlite"_s);
        c.damage(at);
        write_file(at + u"-wal"_s, "stale log");
        // Takes the very name that NOW leads to, so the damaged file has to become "-2".
        write_file(folder.filePath(u"history.damaged-20270104-083005.sqlite"_s), "earlier");
        HistoryDatabase db(u"damaged"_s);
        const OpenedHistory opened = db.open(at, NOW);
        EXPECT_EQ(opened.set_aside, u"history.damaged-20270104-083005-2.sqlite"_s) << c.what;
        EXPECT_TRUE(opened.failure.isEmpty()) << c.what << opened.failure.toStdString();
        EXPECT_TRUE(opened.entries.empty()) << c.what;
        ASSERT_TRUE(db.is_open()) << c.what;
        // SQLite finds the log by its name, so an old one left here would lie beside the new
        // database as if it belonged to it.
        EXPECT_NE(read_file(at + u"-wal"_s), "stale log") << c.what;
        ASSERT_TRUE(db.add(entry(1, u"after"_s))) << c.what;
        // The file set aside earlier must not be overwritten by the later one.
        EXPECT_EQ(read_file(folder.filePath(u"history.damaged-20270104-083005.sqlite"_s)),
                  "earlier")
            << c.what;
    }
}

// A folder where nothing can be made leaves no database and says why; nothing is stored.
TEST_F(HistoryDatabaseTest, AnUnusableFolderIsAFailureNotADamagedFile) {
    HistoryDatabase db(u"nowhere"_s);
    // SQLite creates a missing file but not the folders above it, so this open cannot succeed.
    const OpenedHistory opened = db.open(dir.filePath(u"missing/folder/history.sqlite"_s), NOW);
    EXPECT_FALSE(opened.failure.isEmpty());
    EXPECT_TRUE(opened.set_aside.isEmpty());
    EXPECT_FALSE(db.is_open());
    // Without an open database, storing gives back an empty optional instead of an entry.
    EXPECT_FALSE(db.add(entry(1, u"lost"_s)));
    EXPECT_TRUE(files().isEmpty());
}
