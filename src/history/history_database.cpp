/*
 * Stores the history in an SQLite file and reads it back as a list. Opening checks the file, moves
 * an unusable one aside and begins another, drops entries past their time and loads the rest;
 * later calls write through the same connection. That connection is looked up by name in each
 * method rather than held as a member, so that no handle is left over when it is removed. Failures
 * come back as false, an empty value or text, and a call made while the database is closed changes
 * nothing.
 */
#include "history/history_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "persistence/file_io.h"

namespace {

constexpr int SCHEMA_VERSION = 1;

// open() reads these columns by position, 0 for id to 7 for audio_only, so a change of order here
// must be made there too.
const QString COLUMNS =
    QStringLiteral("id, saved_at, title, url, path, size, saved_as, audio_only");

// SQLite keeps beside a database in WAL mode its log and the log's index.
const QString LOG_SUFFIXES[] = {QStringLiteral("-wal"), QStringLiteral("-shm")};

bool run(QSqlDatabase& db, const QString& statement) {
    QSqlQuery query(db);
    return query.exec(statement);
}

// The first value a statement answers, or an invalid one when it fails.
QVariant first_value(QSqlDatabase& db, const QString& statement) {
    QSqlQuery query(db);
    if (!query.exec(statement) || !query.next())
        return {};
    return query.value(0);
}

// Renames the damaged file and its log to a free name in its folder; answers the name, or
// nothing when the file could not be moved.
QString set_aside(const QString& path, const QDateTime& now) {
    const QFileInfo file(path);
    // A file set aside on 2 January 2026 at 03:04:05 gets a name beginning
    // "history.damaged-20260102-030405".
    QString name = free_name(file.dir(), u"history.damaged-" + now.toString(u"yyyyMMdd-HHmmss"),
                             QStringLiteral(".sqlite"));
    const QString moved = file.dir().filePath(name);
    // The database goes first: if it cannot be moved, its log must stay beside it, because SQLite
    // finds a log by the database's name plus the suffix.
    if (!QFile::rename(path, moved))
        return {};
    for (const QString& suffix : LOG_SUFFIXES)
        if (QFileInfo::exists(path + suffix))
            QFile::rename(path + suffix, moved + suffix);
    return name;
}

} // namespace

// The line feeds keep a search from matching across two parts: title "ab" and address "cd" are not
// found by "bc". Of the path just the file name is included, so folder names do not match.
QString entry_haystack(const HistoryEntry& entry) {
    const QString text = entry.title + u'\n' + entry.url + u'\n' + QFileInfo(entry.path).fileName();
    return text.toCaseFolded();
}

void load_sqlite_driver() {
    const QString name = QStringLiteral("tavrin-history-driver");
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // Removing the connection leaves the driver's library loaded, which is what the call is for.
    QSqlDatabase::removeDatabase(name);
}

HistoryDatabase::HistoryDatabase(QString connection)
    : connection_(std::move(connection)) {}

HistoryDatabase::~HistoryDatabase() {
    _close();
}

void HistoryDatabase::_close() {
    if (!QSqlDatabase::contains(connection_))
        return;
    // The handle is a temporary that ends with this statement; Qt requires that none is in use
    // when the connection is removed. The false keeps the lookup from opening the database.
    QSqlDatabase::database(connection_, false).close();
    QSqlDatabase::removeDatabase(connection_);
}

bool HistoryDatabase::is_open() const {
    return QSqlDatabase::contains(connection_) &&
           QSqlDatabase::database(connection_, false).isOpen();
}

bool HistoryDatabase::_prepare() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.open())
        return false;
    // A sound file answers the single row "ok"; otherwise the first row describes a problem. The
    // check precedes the statements that write.
    if (first_value(db, QStringLiteral("PRAGMA quick_check")).toString() != u"ok")
        return false;
    if (first_value(db, QStringLiteral("PRAGMA journal_mode=WAL")).toString() != u"wal")
        return false;
    const int version = first_value(db, QStringLiteral("PRAGMA user_version")).toInt();
    // A new file has version 0. The version is written last, so a creation that was cut short is
    // still 0 at the next start, and IF NOT EXISTS lets it be completed.
    if (version == 0) {
        if (!run(db, QStringLiteral(
                         "CREATE TABLE IF NOT EXISTS entries (id INTEGER PRIMARY KEY, saved_at "
                         "INTEGER NOT NULL, title TEXT NOT NULL, url TEXT NOT NULL, path TEXT NOT "
                         "NULL, size INTEGER NOT NULL, saved_as TEXT NOT NULL, audio_only "
                         "INTEGER NOT NULL)")) ||
            !run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS entries_saved_at ON "
                                    "entries (saved_at)")) ||
            !run(db, u"PRAGMA user_version=" + QString::number(SCHEMA_VERSION)))
            return false;
    } else if (version != SCHEMA_VERSION) {
        // Older and newer versions are both refused, and open() then sets the file aside. Raising
        // SCHEMA_VERSION without a migration step here would therefore start every user with an
        // empty history.
        return false;
    }
    // A table of another shape under the same name is as unusable as a damaged file.
    QSqlQuery shape(db);
    // LIMIT 0 fetches no rows, but the statement still fails if the table or one of the columns is
    // absent.
    return shape.exec(u"SELECT " + COLUMNS + u" FROM entries LIMIT 0");
}

OpenedHistory HistoryDatabase::open(const QString& path, const QDateTime& now,
                                    qint64 forget_before) {
    _close();
    OpenedHistory opened;
    const auto connect = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        db.setDatabaseName(path);
        return _prepare();
    };
    if (!connect()) {
        // Read before _close(), which discards the connection and its error with it.
        const QString failure = QSqlDatabase::database(connection_, false).lastError().text();
        _close();
        if (QFileInfo::exists(path))
            opened.set_aside = set_aside(path, now);
        // When the file is still in place because it could not be moved, a second attempt would
        // meet the same file, so it is skipped. Otherwise the path is free and connect() creates a
        // new database there.
        if ((QFileInfo::exists(path) && opened.set_aside.isEmpty()) || !connect()) {
            opened.failure = failure.isEmpty()
                                 ? QSqlDatabase::database(connection_, false).lastError().text()
                                 : failure;
            _close();
            return opened;
        }
    }
    // Done before the SELECT, so that removed entries do not reach the list. The parameter hides
    // the method of the same name, hence "this->".
    if (forget_before > 0)
        this->forget_before(forget_before);
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    // The id settles the order of entries saved in the same millisecond. HistoryModel relies on
    // oldest first, as it shows its list from the back.
    if (!query.exec(u"SELECT " + COLUMNS + u" FROM entries ORDER BY saved_at, id"))
        return opened;
    while (query.next()) {
        HistoryEntry entry;
        entry.id = query.value(0).toLongLong();
        entry.saved_at = query.value(1).toLongLong();
        entry.title = query.value(2).toString();
        entry.url = query.value(3).toString();
        entry.path = query.value(4).toString();
        entry.size = query.value(5).toLongLong();
        entry.saved_as = query.value(6).toString();
        entry.audio_only = query.value(7).toBool();
        // This asks the file system once for each entry, so a long history or a slow drive
        // lengthens the opening.
        entry.missing = !QFileInfo::exists(entry.path);
        entry.haystack = entry_haystack(entry);
        opened.entries.push_back(std::move(entry));
    }
    return opened;
}

std::optional<HistoryEntry> HistoryDatabase::add(HistoryEntry entry) {
    if (!is_open())
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // The id is left out for SQLite to assign; lastInsertId() reads it back below.
    query.prepare(QStringLiteral("INSERT INTO entries (saved_at, title, url, path, size, "
                                 "saved_as, audio_only) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(entry.saved_at);
    query.addBindValue(entry.title);
    query.addBindValue(entry.url);
    query.addBindValue(entry.path);
    query.addBindValue(entry.size);
    query.addBindValue(entry.saved_as);
    query.addBindValue(entry.audio_only ? 1 : 0);
    if (!query.exec())
        return std::nullopt;
    entry.id = query.lastInsertId().toLongLong();
    if (entry.haystack.isEmpty())
        entry.haystack = entry_haystack(entry);
    return entry;
}

bool HistoryDatabase::add_all(const std::vector<HistoryEntry>& entries) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen() || !db.transaction())
        return false;
    // add() uses the same connection, so its inserts belong to this transaction, and one failure
    // undoes them all. An empty list commits nothing and succeeds.
    for (const HistoryEntry& entry : entries)
        if (!add(entry)) {
            db.rollback();
            return false;
        }
    return db.commit();
}

void HistoryDatabase::remove(const std::vector<qint64>& ids) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen() || !db.transaction())
        return;
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM entries WHERE id = ?"));
    // The statement is prepared once and bound anew for each id; an id that is not in the table
    // deletes nothing.
    for (const qint64 id : ids) {
        query.bindValue(0, id);
        query.exec();
    }
    db.commit();
}

// The table and its version stay. SQLite numbers an emptied table of this kind from 1 again, so
// ids remembered from before must not be used afterwards.
void HistoryDatabase::clear() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (db.isOpen())
        run(db, QStringLiteral("DELETE FROM entries"));
}

void HistoryDatabase::forget_before(qint64 saved_at) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen())
        return;
    QSqlQuery query(db);
    // An entry saved exactly at the limit is kept, as in HistoryModel::forget_before, so the file
    // and the window agree.
    query.prepare(QStringLiteral("DELETE FROM entries WHERE saved_at < ?"));
    query.addBindValue(saved_at);
    query.exec();
}
