/*
 * Hands the history's database work to a worker thread as closures and brings the results back the
 * same way. A public call pushes a task on `tasks_` and posts `run_task` to the context object;
 * the task uses `db_` and may push an answer on `answers_`, which `_take_answer` runs on the
 * session's thread to change the model. One mutex guards both queues and is let go before a
 * closure runs. Tasks run in the order they were handed over, so the one that opens the database
 * has to come before any that stores an entry.
 */
#include "history/history_session.h"

#include <atomic>
#include <condition_variable>
#include <unordered_set>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "history/history_database.h"
#include "i18n/text_pair.h"

namespace {

const QString PREFIX = QStringLiteral("[History] ");

constexpr TextPair SET_ASIDE{
    "履歴のファイルが壊れていたため、%1として退避し、空の履歴から始めます。",
    "The history file was damaged; it was set aside as %1 and the history starts empty."};
constexpr TextPair NOT_KEPT{"履歴を保存できません（%1）。保存したファイルは記録されません。",
                            "The history cannot be kept (%1): saved files are not recorded."};

// 64-bit, as a limit in days is multiplied by it: 25 days are 2,160,000,000 ms, past the
// 2,147,483,647 an int holds.
constexpr qint64 DAY_MS = 24LL * 60 * 60 * 1000;

// Atomic because each session calls this on its own database thread. The counter is raised before
// it is read, so the first name ends in 1.
QString connection_name() {
    static std::atomic<int> next{0};
    return u"tavrin-history-" + QString::number(++next);
}

} // namespace

// The database's thread's side of the task queue.
class HistoryThreadContext final : public QObject {
    Q_OBJECT

public:
    explicit HistoryThreadContext(HistorySession& session)
        : session_(session) {}

public slots:
    // The session lives on another thread, where a queued call to it would run; this object's
    // thread is what puts `_run_task` beside the database.
    void run_task() { session_._run_task(); }

private:
    HistorySession& session_;
};

HistoryEntry history_entry_for(const DownloadRow& row, qint64 saved_at) {
    HistoryEntry entry;
    entry.saved_at = saved_at;
    entry.title = row.title;
    entry.url = row.job.url;
    entry.path = QDir(row.job.dest).filePath(row.job.file_name);
    entry.saved_as = row.saved_as;
    entry.audio_only = row.job.audio_only;
    return entry;
}

HistorySession::HistorySession(HistorySessionSetup setup, QObject* parent)
    : QObject(parent)
    , setup_(std::move(setup))
    , model_(setup_.lang.load())
    , context_(new HistoryThreadContext(*this)) {
    // The context is made without a parent, since Qt refuses to move an object that has one; hence
    // the delete in the destructor.
    context_->moveToThread(&thread_);
    thread_.start();
}

HistorySession::~HistorySession() {
    // The connection is closed by a task, on the thread that opened it. The wait must come before
    // `quit`: calls still posted when the event loop ends would not run.
    _on_thread([this] { db_.reset(); });
    wait_until_written();
    thread_.quit();
    thread_.wait();
    delete context_;
}

void HistorySession::_on_thread(std::function<void()> task) {
    {
        const std::lock_guard lock(queue_mutex_);
        tasks_.push_back(std::move(task));
    }
    // Posted after the push, one call for one task, so `_run_task` finds its task at the front and
    // needs no check for an empty queue.
    QMetaObject::invokeMethod(context_, "run_task", Qt::QueuedConnection);
}

void HistorySession::_run_task() {
    std::function<void()> next;
    {
        const std::lock_guard lock(queue_mutex_);
        next = std::move(tasks_.front());
        tasks_.pop_front();
    }
    // Run outside the lock: a task may call `_answer`, which takes the same non-recursive mutex
    // and would block forever.
    next();
}

void HistorySession::_answer(std::function<void()> answer) {
    {
        const std::lock_guard lock(queue_mutex_);
        answers_.push_back(std::move(answer));
    }
    QMetaObject::invokeMethod(this, "_take_answer", Qt::QueuedConnection);
}

void HistorySession::_take_answer() {
    std::function<void()> next;
    {
        const std::lock_guard lock(queue_mutex_);
        next = std::move(answers_.front());
        answers_.pop_front();
    }
    next();
}

void HistorySession::wait_until_written() {
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    // The locals are captured by reference, which holds because this call does not return before
    // the task has run. Notifying under the lock keeps `done_changed` alive until `notify_one` is
    // over. Calling this on the database's thread would deadlock.
    _on_thread([&] {
        const std::lock_guard lock(mutex);
        done = true;
        done_changed.notify_one();
    });
    std::unique_lock lock(mutex);
    done_changed.wait(lock, [&] { return done; });
}

qint64 HistorySession::_forget_before() const {
    if (setup_.keeping.days <= 0)
        return 0;
    return QDateTime::currentMSecsSinceEpoch() - setup_.keeping.days * DAY_MS;
}

void HistorySession::open() {
    if (open_asked_)
        return;
    open_asked_ = true;
    load_sqlite_driver();
    // Path and limit are copied now, as `setup_` belongs to the caller's thread and `set_keeping`
    // may change it.
    _on_thread([this, path = setup_.path, forget = _forget_before()] {
        db_ = std::make_unique<HistoryDatabase>(connection_name());
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Shared, because `std::function` needs a copyable closure and its copies should not copy
        // the entries.
        auto opened =
            std::make_shared<OpenedHistory>(db_->open(path, QDateTime::currentDateTime(), forget));
        _answer([this, opened] {
            _opened(std::move(opened->entries), opened->set_aside, opened->failure);
        });
    });
}

void HistorySession::_opened(std::vector<HistoryEntry> entries, const QString& set_aside,
                             const QString& failure) {
    const Language language = setup_.lang.load();
    if (!set_aside.isEmpty())
        emit log(PREFIX + in_language(language, SET_ASIDE).arg(set_aside));
    if (!failure.isEmpty() && !told_not_kept_) {
        told_not_kept_ = true;
        emit log(PREFIX + in_language(language, NOT_KEPT).arg(failure));
    }
    // The database's thread answers in order: what is stored after the open comes after this.
    model_.set_entries(std::move(entries));
    opened_ = true;
    emit opened();
}

void HistorySession::record(HistoryEntry entry) {
    if (!setup_.keeping.on)
        return;
    // Puts the opening task ahead of the store, which uses `db_` unchecked.
    open();
    _store(std::move(entry));
}

void HistorySession::_store(HistoryEntry entry) {
    _on_thread([this, entry = std::move(entry)]() mutable {
        const QFileInfo file(entry.path);
        // -1 tells a file that is gone from an empty one, whose size is 0.
        entry.size = file.exists() ? file.size() : -1;
        entry.missing = !file.exists();
        std::optional<HistoryEntry> stored = db_->add(std::move(entry));
        if (stored)
            _answer(
                [this, stored = std::move(*stored)]() mutable { model_.add(std::move(stored)); });
    });
}

void HistorySession::remove(const std::vector<qint64>& ids) {
    if (ids.empty())
        return;
    model_.remove(std::unordered_set<qint64>(ids.begin(), ids.end()));
    // `db_` is still null if no opening task has run before this one.
    _on_thread([this, ids] {
        if (db_)
            db_->remove(ids);
    });
}

void HistorySession::clear() {
    model_.clear();
    _on_thread([this] {
        if (db_)
            db_->clear();
    });
}

void HistorySession::check_files() {
    if (!opened_)
        return;
    // Ids and paths are copied so that the worker does not read the model while this thread
    // changes it.
    std::vector<std::pair<qint64, QString>> files;
    files.reserve(model_.entries().size());
    for (const HistoryEntry& entry : model_.entries())
        files.emplace_back(entry.id, entry.path);
    _on_thread([this, files = std::move(files)] {
        std::unordered_set<qint64> missing;
        for (const auto& [id, path] : files)
            if (!QFileInfo::exists(path))
                missing.insert(id);
        _answer([this, missing = std::move(missing)] { model_.set_missing(missing); });
    });
}

void HistorySession::set_keeping(const HistoryKeeping& keeping) {
    setup_.keeping = keeping;
    // Goes by the days alone, whether or not recording is on. If the database is not open yet,
    // `open` works out its limit from the setup stored above.
    const qint64 forget = _forget_before();
    if (forget == 0)
        return;
    model_.forget_before(forget);
    _on_thread([this, forget] {
        if (db_)
            db_->forget_before(forget);
    });
}

#include "history_session.moc"
