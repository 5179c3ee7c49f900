#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QObject>
#include <QString>
#include <QThread>

#include "download/download_row.h"
#include "history/history_entry.h"
#include "history/history_keeping.h"
#include "history/history_model.h"
#include "i18n/shared_language.h"

class HistoryDatabase;
class HistoryThreadContext;

// What the history needs from the window that holds it.
struct HistorySessionSetup {
    // The database file (AppPaths::history_path).
    QString path;
    SharedLanguage lang{Language::en};
    HistoryKeeping keeping{};
};

// The history of saved files: its rows, and the database they are kept in. Every read and
// write of the database happens on a thread of its own, with its own connection; the window's
// thread only hands it copies and takes its answers. Nothing is read before `open`, which the
// window calls when the history is first shown; the first file saved opens it too, so that a
// start that needs neither never loads the database.
class HistorySession final : public QObject {
    Q_OBJECT

public:
    explicit HistorySession(HistorySessionSetup setup, QObject* parent = nullptr);
    // Waits until every write handed to the database's thread is done.
    ~HistorySession() override;

    HistoryModel& model() { return model_; }
    bool is_open() const { return opened_; }

    // Reads the database on its thread; `opened` tells when its entries are in the model.
    void open();
    // A file was saved: kept unless the history is off.
    void record(HistoryEntry entry);
    void remove(const std::vector<qint64>& ids);
    void clear();
    // Looks again, on the database's thread, for the file of every entry.
    void check_files();
    void set_keeping(const HistoryKeeping& keeping);
    const HistoryKeeping& keeping() const { return setup_.keeping; }

    // Waits until everything handed to the database's thread is done: for tests and at close.
    void wait_until_written();

signals:
    void opened();
    void log(const QString& line);

private slots:
    // Each runs the first of its queue: called through Qt's queued calls by name, which carry
    // nothing of the project's between the threads.
    void _run_task();
    void _take_answer();

private:
    friend class HistoryThreadContext;
    // Runs `task` on the database's thread, after those handed before it; `answer` runs on this
    // object's thread, after the answers given before it. Both go through queues of their own,
    // under a lock of the project's: what they carry is handed over under it.
    void _on_thread(std::function<void()> task);
    void _answer(std::function<void()> answer);
    void _opened(std::vector<HistoryEntry> entries, const QString& set_aside,
                 const QString& failure);
    void _store(HistoryEntry entry);
    // The earliest moment an entry may have been saved at to be kept; 0 keeps every one.
    qint64 _forget_before() const;

    HistorySessionSetup setup_;
    HistoryModel model_;
    QThread thread_;
    // Lives on `thread_`: the tasks run in its event loop.
    HistoryThreadContext* context_ = nullptr;
    std::mutex queue_mutex_;
    std::deque<std::function<void()>> tasks_;
    std::deque<std::function<void()>> answers_;
    // Used on `thread_` alone.
    std::unique_ptr<HistoryDatabase> db_;
    bool open_asked_ = false;
    bool opened_ = false;
    bool told_not_kept_ = false;
};

// The entry of a row the download list saved at `saved_at`, its size read later.
HistoryEntry history_entry_for(const DownloadRow& row, qint64 saved_at);
