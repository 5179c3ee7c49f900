#pragma once

#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>

#include "history/history_entry.h"

// What opening the database found.
struct OpenedHistory {
    // Oldest first, each with its file looked for.
    std::vector<HistoryEntry> entries;
    // The name a damaged database was given when it was set aside; empty when none was.
    QString set_aside;
    // Why no database could be opened (the driver's words); empty when one is open.
    QString failure;
};

// The history in an SQLite file through Qt SQL, in write-ahead-log mode, so that a crash loses
// at most the entry being written. A connection belongs to the thread that opens it: every
// call is made on that thread, destruction included.
class HistoryDatabase final {
public:
    // `connection` names the Qt SQL connection, unique in the process.
    explicit HistoryDatabase(QString connection);
    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    // Opens the file at `path`, creating it when missing. One that is not such a database, or
    // fails SQLite's check, is renamed "history.damaged-<now>.sqlite" in its folder (its
    // write-ahead log beside it likewise) and a new one begun. Entries saved before
    // `forget_before` (milliseconds since the epoch; 0 for none) are removed first.
    OpenedHistory open(const QString& path, const QDateTime& now, qint64 forget_before = 0);
    bool is_open() const;

    // Stores `entry`; answers it with its id, or nothing when it could not be stored.
    std::optional<HistoryEntry> add(HistoryEntry entry);
    void remove(const std::vector<qint64>& ids);
    void clear();
    void forget_before(qint64 saved_at);
    // Many entries in one transaction, as a long history's benchmark fills it.
    bool add_all(const std::vector<HistoryEntry>& entries);

private:
    // WAL mode, the check and the schema; false when the file is not a usable database.
    bool _prepare();
    void _close();

    QString connection_;
};

// Loads the SQLite driver's plug-in on the calling thread, opening nothing. A Windows process
// (under Wine at least) hangs at its exit when a plug-in's library was first loaded by a thread
// that has ended since: the window's thread loads it before the database's thread uses it.
void load_sqlite_driver();
