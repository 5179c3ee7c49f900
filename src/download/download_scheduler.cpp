/*
 * Decides which queued rows run and keeps one Run entry for each row that occupies a place.
 * start_waiting fills free places through the starter; workers' reports come back through
 * run_progress, run_phase and run_ended, and the last frees the place and fills it again.
 * Cancelling a running row only asks its engine to end, so the row keeps its place until
 * run_ended.
 */
#include "download/download_scheduler.h"

#include <algorithm>

// The flag is set before the slot is asked, so an engine stored in between is still ended by its
// own worker.
void RunControl::end() {
    stop = true;
    proc.request_stop();
}

DownloadScheduler::DownloadScheduler(DownloadListModel& model, RunStarter starter, QObject* parent)
    : QObject(parent)
    , model_(model)
    , starter_(std::move(starter)) {}

void DownloadScheduler::set_limit(int limit) {
    // A lower limit ends no run; it only keeps new ones from starting until enough have finished.
    limit_ = std::clamp(limit, MIN_DOWNLOADS_AT_ONCE, MAX_DOWNLOADS_AT_ONCE);
    start_waiting();
}

// With rows A1, A2, A3 of one playlist and then a single video B, A1 starts as turn 1, B as turn 2
// because its group still counts 0, and then A2.
quint64 DownloadScheduler::_next() const {
    quint64 chosen = 0;
    quint64 chosen_turn = 0;
    for (const DownloadRow& row : model_.rows()) {
        if (row.state != RowState::queued)
            continue;
        const auto turn = last_turn_.find(row.group);
        const quint64 last = turn == last_turn_.end() ? 0 : turn->second;
        // The first queued row of each group stands for it; list order breaks a tie.
        if (chosen == 0 || last < chosen_turn) {
            chosen = row.id;
            chosen_turn = last;
        }
    }
    return chosen;
}

void DownloadScheduler::start_waiting() {
    while (!held_ && running() < limit_) {
        const quint64 id = _next();
        if (id == 0)
            return;
        const DownloadRow* row = model_.find(id);
        last_turn_[row->group] = ++turns_;
        auto control = std::make_shared<RunControl>();
        // Entered before the starter is called, so reports find the run. The running state set
        // next keeps _next from choosing the row again.
        runs_.emplace(id, Run{control, turns_});
        model_.set_state(id, RowState::running);
        starter_(*model_.find(id), control);
        emit row_started(id);
    }
}

bool DownloadScheduler::cancel(quint64 id) {
    const DownloadRow* row = model_.find(id);
    if (!row)
        return false;
    if (row->state == RowState::queued) {
        model_.set_state(id, RowState::cancelled);
        emit row_ended(id);
        return true;
    }
    const auto run = runs_.find(id);
    if (row->state != RowState::running || run == runs_.end())
        return false;
    run->second.control->end();
    return true;
}

bool DownloadScheduler::retry(quint64 id) {
    const DownloadRow* row = model_.find(id);
    if (!row || (row->state != RowState::failed && row->state != RowState::cancelled))
        return false;
    model_.set_state(id, RowState::queued);
    start_waiting();
    return true;
}

bool DownloadScheduler::was_cancelled(quint64 id) const {
    const auto run = runs_.find(id);
    return run != runs_.end() && run->second.control->stop;
}

void DownloadScheduler::run_progress(quint64 id, const RowProgress& progress) {
    // A report that arrives after the run's end is dropped.
    if (is_running(id))
        model_.set_progress(id, progress);
}

void DownloadScheduler::run_phase(quint64 id, const QString& key) {
    if (is_running(id))
        model_.set_phase(id, key);
}

void DownloadScheduler::run_ended(quint64 id, RowState outcome, const QString& error) {
    const auto run = runs_.find(id);
    // A second end for the same run changes nothing.
    if (run == runs_.end())
        return;
    // A run that succeeded as it was being ended has saved its file.
    const bool cancelled = run->second.control->stop && outcome == RowState::failed;
    // Frees the place before start_waiting counts the runs.
    runs_.erase(run);
    model_.set_state(id, cancelled ? RowState::cancelled : outcome, error);
    emit row_ended(id);
    start_waiting();
}

void DownloadScheduler::end_all() {
    // Queued rows are left alone, and the entries stay until each run reports its end.
    for (const auto& [id, run] : runs_)
        run.control->end();
}

bool DownloadScheduler::all_released() const {
    return std::all_of(runs_.begin(), runs_.end(),
                       [](const auto& run) { return !run.second.control->proc.holds_process(); });
}

// Compares turns, not ids: an old row that is retried starts later than rows with higher ids.
quint64 DownloadScheduler::latest_running() const {
    quint64 latest = 0;
    quint64 latest_turn = 0;
    for (const auto& [id, run] : runs_)
        if (run.turn > latest_turn) {
            latest = id;
            latest_turn = run.turn;
        }
    return latest;
}
