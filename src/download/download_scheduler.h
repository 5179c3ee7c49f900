#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include <QObject>

#include "download/download_list_model.h"
#include "download/download_run.h"
#include "download/downloads_at_once.h"

// What the scheduler holds of one running row, shared with the worker that runs it: the
// engine's handle while it lasts, and the flag that ends it.
struct RunControl {
    DownloadProcessSlot proc;
    std::atomic<bool> stop{false};

    // Asks the run to end: its engine, with everything the engine started, or, when the
    // engine has not started yet, the start itself.
    void end();
};

// Starts the engine run of one row on a worker, which reports through the worker queue.
using RunStarter = std::function<void(const DownloadRow& row, std::shared_ptr<RunControl> control)>;

// Starts the list's rows as places free up, at most `limit` at once, and ends them. Rows start
// in list order, except that the groups take turns: a playlist's rows and a video added after
// it alternate, so that a long playlist keeps no single video waiting until it is done. The
// single videos, rows of no group, take their turns as one group.
class DownloadScheduler final : public QObject {
    Q_OBJECT

public:
    DownloadScheduler(DownloadListModel& model, RunStarter starter, QObject* parent = nullptr);

    int limit() const { return limit_; }
    // Kept within MIN_DOWNLOADS_AT_ONCE and MAX_DOWNLOADS_AT_ONCE; a higher limit starts waiting
    // rows at once.
    void set_limit(int limit);

    // Starts waiting rows while there are places.
    void start_waiting();
    // While held, nothing starts, whatever the limit: the rows read back at start wait until
    // the window has checked the tools.
    void hold(bool held) { held_ = held; }

    // A queued row is cancelled at once; a running row's run is ended and the row is
    // cancelled when the run reports its end. False for a row in any other state.
    bool cancel(quint64 id);
    // Queues a failed or cancelled row again and starts what has a place.
    bool retry(quint64 id);

    // What the row's worker reports.
    void run_progress(quint64 id, const RowProgress& progress);
    void run_phase(quint64 id, const QString& key);
    // The run has ended: `outcome` is saved, skipped or failed as the engine said; a failed run
    // that was cancelled is cancelled. Starts what has a place.
    void run_ended(quint64 id, RowState outcome, const QString& error = {});

    // Ends every run, for the app's close.
    void end_all();

    int running() const { return static_cast<int>(runs_.size()); }
    bool is_running(quint64 id) const { return runs_.contains(id); }
    // The running row started last, or 0: the one the window's progress bar follows.
    quint64 latest_running() const;
    // Whether every run that end_all ended has let go of its engine.
    bool all_released() const;
    // Whether the run of the row was cancelled by the user.
    bool was_cancelled(quint64 id) const;

signals:
    void row_started(quint64 id);
    // After the model shows the row's end: its run's, or a queued row's cancel.
    void row_ended(quint64 id);

private:
    // The queued row to start next, or 0.
    quint64 _next() const;

    DownloadListModel& model_;
    RunStarter starter_;
    int limit_ = MIN_DOWNLOADS_AT_ONCE;
    bool held_ = false;
    struct Run {
        std::shared_ptr<RunControl> control;
        quint64 turn = 0;
    };
    std::map<quint64, Run> runs_;
    // When each group last had a row started, counted in starts: the group whose turn is
    // oldest goes next.
    std::unordered_map<quint64, quint64> last_turn_;
    quint64 turns_ = 0;
};
