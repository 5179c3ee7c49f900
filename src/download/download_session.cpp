/*
 * Keeps the list of downloads, starts its rows and turns what their runs report into the signals
 * the window shows. The model holds the rows, the scheduler decides which of them run, and the
 * store writes them to the list file. A started row runs its engine on a worker that posts
 * messages to the worker queue, and `handle` brings them back here. Each such message updates the
 * scheduler, whose own signals then lead to `_on_started` and `_on_ended`. Public calls that can
 * start or end rows finish with `_settle`, so accounts gathered on the way are given after the
 * change is told.
 */
#include "download/download_session.h"

#include <algorithm>
#include <thread>

#include <QDateTime>

#include "analysis/subtitle_offers.h"
#include "base/worker_thread.h"
#include "download/download_command.h"
#include "download/download_list_file.h"
#include "download/download_run.h"
#include "download/format_choice_arguments.h"
#include "download/playlist_texts.h"
#include "download/sponsorblock_arguments.h"
#include "i18n/catalogue.h"
#include "i18n/number_text.h"

// The members are built in the order the header declares them, and that order matters: `_load`
// reads `setup_` and fills `model_`, so both must exist first, and the store is built over a model
// that already has the rows of the list file.
DownloadSession::DownloadSession(DownloadSessionSetup setup, QObject* parent)
    : QObject(parent)
    , setup_(std::move(setup))
    , model_(setup_.lang)
    , scheduler_(model_,
                 [this](const DownloadRow& row, const std::shared_ptr<RunControl>& control) {
                     _start_run(row, control);
                 })
    , loaded_(_load())
    , store_(model_, setup_.list_path) {
    // The rows just loaded may be waiting ones. The hold keeps them from running until
    // `start_waiting` lifts it.
    scheduler_.hold(true);
    connect(&scheduler_, &DownloadScheduler::row_started, this, &DownloadSession::_on_started);
    connect(&scheduler_, &DownloadScheduler::row_ended, this, &DownloadSession::_on_ended);
    connect(&store_, &DownloadListStore::cannot_keep, this, [this](const QString& reason) {
        emit log(list_not_kept_log_line(reason, setup_.lang.load()));
    });
    connect(&store_, &DownloadListStore::kept_again, this,
            [this] { emit log(list_kept_again_log_line(setup_.lang.load())); });
}

// Runs while the constructor is still initialising members, so it may touch only `setup_` and
// `model_`. The rows go to the model, and what remains in the result is the account of what was
// left out.
LoadedDownloadList DownloadSession::_load() {
    LoadedDownloadList loaded = load_download_list(setup_.list_path, QDateTime::currentDateTime());
    model_.add_rows(std::move(loaded.rows));
    // A moved-from container has no promised content, so it is emptied explicitly before `loaded_`
    // keeps it for good.
    loaded.rows.clear();
    return loaded;
}

QString DownloadSession::_tr(const char* key) const {
    return translate(setup_.lang.load(), QString::fromLatin1(key));
}

quint64 DownloadSession::add(NewDownloads added) {
    if (added.rows.empty())
        return 0;
    // The rows get their shared group number here, before they enter the model. A row whose group
    // stays 0 is treated everywhere below as a single video. The opening line is logged before
    // anything starts, so it precedes the lines of the group's rows.
    if (added.group) {
        const quint64 group = model_.new_group();
        for (DownloadRow& row : added.rows)
            row.group = group;
        emit log(added.group_log_line);
    }
    // `front()` needs at least one id, which the early return for an empty list ensures.
    const quint64 first = model_.add_rows(std::move(added.rows)).front();
    start_waiting();
    return first;
}

void DownloadSession::start_waiting() {
    // `add` passes through here as well, so adding a download also lifts the hold for rows that
    // were loaded from the list file.
    scheduler_.hold(false);
    scheduler_.start_waiting();
    _settle();
}

bool DownloadSession::cancel(quint64 id) {
    const bool cancelled = scheduler_.cancel(id);
    _settle();
    return cancelled;
}

bool DownloadSession::retry(quint64 id) {
    const bool queued = scheduler_.retry(id);
    _settle();
    return queued;
}

void DownloadSession::set_limit(int limit) {
    scheduler_.set_limit(limit);
    _settle();
}

// Cancels the followed row and, for a playlist, whatever else of its group is unfinished. With row
// 5 saved, 6 running and followed, and 7 queued in one group, the ids gathered are 6 and 7.
bool DownloadSession::cancel_followed() {
    const DownloadRow* row = model_.find(scheduler_.latest_running());
    if (!row)
        return false;
    // The ids are gathered before the first cancel, because cancelling changes row states and the
    // loop above reads them from the model.
    std::vector<quint64> ended{row->id};
    // A playlist's Cancel ends the video being saved and leaves the rest of the group.
    if (row->group != 0)
        for (const DownloadRow& each : model_.rows())
            if (each.group == row->group && each.id != row->id && !is_finished(each.state))
                ended.push_back(each.id);
    for (const quint64 id : ended)
        scheduler_.cancel(id);
    // The run ends later, when its done message arrives. The mark lets `_on_done` tell this Cancel
    // from the row's own Stop, which the scheduler alone records in the same way.
    cancel_pressed_.insert(row->id);
    emit status(_tr("cancelled"));
    _settle();
    return true;
}

bool DownloadSession::active() const {
    return _others_active([](const DownloadRow&) { return false; });
}

// Blocks the calling thread, looking every 10 ms whether the runs have let go. With a grace of 500
// ms that is at most about 50 waits, and with 0 there is none. The list is flushed before the
// wait, so it is written even when the grace runs out.
void DownloadSession::close(std::chrono::milliseconds grace) {
    scheduler_.end_all();
    store_.flush();
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (!scheduler_.all_released() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The payload's type picks the handler. A false answer leaves the message to the caller.
bool DownloadSession::handle(const WorkerMessage& message) {
    if (const auto* update = message.payload_as<RowProgressMessage>())
        _on_progress(*update);
    else if (const auto* phase = message.payload_as<RowPhaseMessage>())
        _on_phase(*phase);
    else if (const auto* done = message.payload_as<RowDoneMessage>())
        _on_done(*done);
    else
        return false;
    return true;
}

// A row whose file the user chose to keep ends at once, through the same path as a run that
// found the file.
void DownloadSession::_start_run(const DownloadRow& row,
                                 const std::shared_ptr<RunControl>& control) {
    // Success together with `existed` makes `_on_done` mark the row skipped. The message is posted
    // instead of handled on the spot, because the scheduler is still in the middle of starting
    // this row and `_on_done` accepts only rows that are running.
    if (row.job.skip_existing) {
        setup_.queue->post({ROW_DONE_KIND, RowDoneMessage{row.id, {true, {}}, true}});
        return;
    }
    // The arguments are asked for now and not when the row was added, so a row that waited runs
    // with the choices current at its start.
    const QStringList common = setup_.common_arguments();
    const QStringList command = download_command(common, row.job);
    const QString unanswered =
        sponsorblock_arguments(row.job.choices).isEmpty()
            ? QString()
            : sponsorblock_unanswered_log_line(setup_.lang.load(),
                                               row.group == 0 ? QString() : row.title);
    // Everything is captured by value, since the worker can outlast both the row reference and
    // this call. Holding `control` keeps the process and the stop flag alive for as long as the
    // run uses them.
    start_worker([command, common, job = row.job, ffmpeg = setup_.ffmpeg, id = row.id,
                  log_lines = row.group == 0, queue = setup_.queue, control, engine = setup_.engine,
                  unanswered] {
        const EngineLaunch launch = engine->launch(command);
        // Present only when the job wants subtitles. `run_row` gets a pointer to this local, which
        // lives until that call has returned.
        const std::optional<SubtitleStep> step =
            wants_subtitles(job)
                ? std::optional(SubtitleStep{
                      [engine](const QStringList& subtitles) { return engine->launch(subtitles); },
                      common, ffmpeg, job})
                : std::nullopt;
        run_row(launch, id, job.audio_only, *queue, control->proc, control->stop, log_lines,
                step ? &*step : nullptr, unanswered);
        // The file was replaced since the copy was made, or none was made yet.
        if (!launch.from_copy)
            engine->prepare();
    });
}

// A row that keeps its existing file starts no engine, so it leaves the bar and the status line
// alone.
void DownloadSession::_on_started(quint64 id) {
    const DownloadRow* row = model_.find(id);
    if (!row || row->job.skip_existing)
        return;
    emit progress(0.0);
    if (row->group == 0) {
        emit status(_tr("starting"));
        emit log(row->log_line);
        const QString conversion =
            conversion_log_line(row->job.audio_only, row->job.choices, setup_.lang.load());
        if (!conversion.isEmpty())
            emit log(conversion);
    } else {
        emit status(playlist_item_status(setup_.lang.load(),
                                         {row->group_place, row->group_size, row->title}));
    }
    emit row_started(id);
}

void DownloadSession::_on_progress(const RowProgressMessage& update) {
    scheduler_.run_progress(update.id, update.progress);
    if (update.id != scheduler_.latest_running())
        return;
    const double percent = update.progress.percent;
    emit progress(percent);
    const DownloadRow* row = model_.find(update.id);
    if (row && row->group == 0)
        emit status(_tr("downloading") + u' ' + one_decimal(percent) + u'%');
}

void DownloadSession::_on_phase(const RowPhaseMessage& phase) {
    scheduler_.run_phase(phase.id, phase.key);
    const DownloadRow* row = model_.find(phase.id);
    if (row && row->group == 0 && phase.id == scheduler_.latest_running())
        emit status(translate(setup_.lang.load(), phase.key));
}

// The next waiting row starts before a box tells of this one's failure.
void DownloadSession::_on_done(const RowDoneMessage& done) {
    // The mark is taken away before the checks below, so it does not linger when the row is
    // already gone.
    const bool by_cancel = cancel_pressed_.erase(done.id) > 0;
    // A report for a removed row, or a second one for a row that has ended, stops here, so no row
    // ends twice.
    const DownloadRow* found = model_.find(done.id);
    if (!found || !scheduler_.is_running(done.id))
        return;
    // A copy, because the signals and `run_ended` below can change the model while the row is
    // still needed.
    const DownloadRow row = *found;
    const DownloadOutcome& outcome = done.outcome;
    const QString explanation =
        outcome.success ? QString() : setup_.explain_failure(outcome.details);
    bool boxed = false;
    if (row.group == 0) {
        boxed = _tell_video_end(row, done, explanation, by_cancel);
    } else {
        // Success is looked at first: a video that was saved before its cancel took effect counts
        // as saved or skipped, not as cancelled.
        const ItemOutcome item = outcome.success
                                     ? (done.existed ? ItemOutcome::skipped : ItemOutcome::saved)
                                 : scheduler_.was_cancelled(done.id) ? ItemOutcome::cancelled
                                                                     : ItemOutcome::failed;
        emit log(playlist_item_log_line(
            {row.group_place, row.group_size, row.title, item, outcome.details},
            item == ItemOutcome::failed ? explanation : QString()));
        _tell_subtitles(row, done.subtitles);
    }
    // A cancelled run is also passed on as failed. The scheduler itself holds the knowledge that
    // it was cancelled, as `was_cancelled` shows.
    const RowState state = !outcome.success ? RowState::failed
                           : done.existed   ? RowState::skipped
                                            : RowState::saved;
    if (state == RowState::saved)
        emit row_saved(row);
    // Ending the run can lead to `_on_ended`, which may put a group's account aside for `_settle`.
    // The failure signal comes last, since a box opened by its receiver can hold up whatever
    // follows.
    scheduler_.run_ended(done.id, state, explanation);
    _settle();
    if (boxed)
        emit download_failed(explanation);
}

// A single video run alone ends as the one download always did, a run that Cancel ended
// failing with the box. Among other rows, the log names the row and explains its failure, and
// no box holds the rest. A row stopped with its own Stop, or by Cancel among other rows, is
// cancelled.
bool DownloadSession::_tell_video_end(const DownloadRow& row, const RowDoneMessage& done,
                                      const QString& explanation, bool by_cancel) {
    if (done.outcome.success) {
        emit progress(100.0);
        emit status(_tr("done"));
        emit log(QStringLiteral("--- Download complete ---"));
        // Comes after the "done" status, so that a status about missing subtitles can replace it.
        _tell_subtitles(row, done.subtitles);
        return false;
    }
    // This row still counts as running in the model, as `run_ended` has not been called yet, so it
    // must be left out of the question.
    const bool alone =
        !_others_active([&row](const DownloadRow& other) { return other.id == row.id; });
    const bool stopped = scheduler_.was_cancelled(row.id);
    // Alone, a plain failure or a Cancel gives the box, while the row's own Stop does not. Among
    // other rows neither does: a stopped row is told as cancelled, the rest as failed with the
    // explanation in the log.
    if (alone && (!stopped || by_cancel)) {
        emit status(_tr("failed"));
        emit log(QStringLiteral("--- Download failed ---"));
        return true;
    }
    if (stopped) {
        emit status(_tr("cancelled"));
        emit log(QStringLiteral("--- Download cancelled: ") + row.title + QStringLiteral(" ---"));
    } else {
        emit status(_tr("failed"));
        emit log(QStringLiteral("--- Download failed: ") + row.title + QStringLiteral(": ") +
                 explanation + QStringLiteral(" ---"));
    }
    return false;
}

// A single video's status tells of subtitles that it went without; a list's account tells
// only of its videos, the log of each one's subtitles.
void DownloadSession::_tell_subtitles(const DownloadRow& row, const SubtitleReport& report) {
    // Read once, so that the log line and the status agree even if the language is changed in
    // between.
    const Language language = setup_.lang.load();
    const QString line =
        subtitle_log_line(report, language, row.group == 0 ? QString() : row.title);
    if (line.isEmpty())
        return;
    emit log(line);
    if (row.group != 0)
        return;
    const QString name = language_display_name(report.language, language);
    // Any other result leaves the status as it was and is told by the log line alone.
    if (report.result == SubtitleReport::Result::missing)
        emit status(translate(language, QStringLiteral("done_subtitles_missing"))
                        .replace(QStringLiteral("{language}"), name)
                        .replace(QStringLiteral("{reason}"), subtitle_reason(report, language)));
    else if (report.result == SubtitleReport::Result::not_offered)
        emit status(translate(language, QStringLiteral("done_subtitles_not_offered"))
                        .replace(QStringLiteral("{language}"), name));
}

// A group whose last waiting or running row has ended gives its account at once; its box, when
// nothing else waits or runs, comes once the runs' change has been told.
void DownloadSession::_on_ended(quint64 id) {
    const DownloadRow* row = model_.find(id);
    if (!row)
        return;
    // The group is noted and the row copied before the signal goes out, because a receiver that
    // changes the list could leave `row` pointing at nothing.
    const quint64 group = row->group;
    emit row_finished(DownloadRow(*row));
    if (group == 0 || group_active(model_.rows(), group))
        return;
    const PlaylistSummary summary = group_summary(model_.rows(), group);
    emit status(playlist_summary_status(setup_.lang.load(), summary));
    emit log(playlist_summary_log_line(summary));
    // With another row waiting or running outside the group, the status and the log are all that
    // tells of it, and no account is kept for a box.
    if (!_others_active([group](const DownloadRow& other) { return other.group == group; }))
        accounts_.push_back(summary);
}

// The accounts are swapped out before they are given. A receiver may call back into the session
// and reach `_settle` again, which then finds an empty list and neither repeats an account nor
// disturbs this loop.
void DownloadSession::_settle() {
    emit runs_changed();
    std::vector<PlaylistSummary> accounts;
    accounts.swap(accounts_);
    for (const PlaylistSummary& summary : accounts)
        emit group_finished(summary);
}

// Only queued and running rows count. `besides` answers true for the rows to leave out, so a
// predicate that is always false asks about the whole list.
bool DownloadSession::_others_active(const std::function<bool(const DownloadRow&)>& besides) const {
    return std::any_of(model_.rows().begin(), model_.rows().end(), [&](const DownloadRow& row) {
        return (row.state == RowState::queued || row.state == RowState::running) && !besides(row);
    });
}
