#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <unordered_set>

#include <QObject>
#include <QString>
#include <QStringList>

#include "base/worker_queue.h"
#include "download/download_list_file.h"
#include "download/download_list_model.h"
#include "download/download_list_store.h"
#include "download/download_scheduler.h"
#include "download/new_downloads.h"
#include "download/playlist_account.h"
#include "engine/engine_copy.h"
#include "i18n/shared_language.h"

// What the downloads need from the window that holds them.
struct DownloadSessionSetup {
    WorkerQueueHandle queue;
    std::shared_ptr<EngineCopy> engine;
    // The common engine arguments as the user's choices make them when a run starts.
    std::function<QStringList()> common_arguments;
    SharedLanguage lang{Language::en};
    // The list file, read back here and written after every change.
    QString list_path;
    // What adds subtitles to a saved video.
    QString ffmpeg{};
    // The explanation of a failed run's engine output, in the choices current when it ends.
    std::function<QString(const QString&)> explain_failure{};
};

// The downloads: the list, what runs it, and its file. A row's engine runs on a worker that
// reports through the worker queue; the window hands those reports to `handle` and shows
// what the signals tell. The row that started last is the one followed: the progress bar and
// the status line are its. A single video that runs alone tells of its run as the one download
// of the window always did; a playlist's rows tell of theirs in one log line each and of the
// group, once none of its rows waits or runs, in one account. A box holds the window's drain
// of the worker queue while it is open, so a failure or an account is given as a box only when
// nothing else in the list waits or runs: otherwise the row, its log line and the status tell
// of it, and the other rows go on. A row stopped with its own Stop is cancelled, never failed.
class DownloadSession final : public QObject {
    Q_OBJECT

public:
    explicit DownloadSession(DownloadSessionSetup setup, QObject* parent = nullptr);

    DownloadListModel& model() { return model_; }
    const DownloadListModel& model() const { return model_; }
    DownloadScheduler& scheduler() { return scheduler_; }

    // What the start's read of the list file did not bring back (see load_download_list).
    const LoadedDownloadList& loaded() const { return loaded_; }

    // Adds the rows, a group's with the line that opens it, and starts what has a place.
    // Answers the id of the first row, or 0 when there was none.
    quint64 add(NewDownloads added);
    // Starts the rows that wait, as far as there are places. Nothing starts before the first
    // call, which the window makes once it has checked the tools: the rows of the last run
    // wait for it.
    void start_waiting();

    // "row_progress", "row_phase" and "row_done"; false for any other kind.
    bool handle(const WorkerMessage& message);

    // Cancel: ends the followed row's run, and with a playlist's row the rest of its group.
    // False when nothing runs.
    bool cancel_followed();
    bool running() const { return scheduler_.running() > 0; }
    // Whether a row of the list waits or runs.
    bool active() const;

    // What the list's own buttons do to one row (see DownloadScheduler), and the number of
    // downloads at once.
    bool cancel(quint64 id);
    bool retry(quint64 id);
    void set_limit(int limit);

    // At close: ends every run, the list file keeping the rows to run again, and waits until
    // the runs have let go of their engines or `grace` has passed.
    void close(std::chrono::milliseconds grace);

signals:
    void status(const QString& text);
    void progress(double percent);
    void log(const QString& line);
    // After the row's status and log line.
    void row_started(quint64 id);
    // Rows have started or ended: once everything that follows from it has happened, before
    // any box tells of it.
    void runs_changed();
    // A row has ended (saved, skipped, failed with its explanation, or cancelled), as the list
    // now shows it; before any box tells of it.
    void row_finished(const DownloadRow& row);
    // The row's run saved its file (a file it found and kept is no new one), before the row
    // is marked saved.
    void row_saved(const DownloadRow& row);
    // A single video's run failed while no other row waited or ran, with the explanation in
    // the user's words.
    void download_failed(const QString& explanation);
    // None of the group's rows waits or runs any more, nor any other row: its account, after
    // its status and log.
    void group_finished(const PlaylistSummary& summary);

private:
    void _start_run(const DownloadRow& row, const std::shared_ptr<RunControl>& control);
    void _on_started(quint64 id);
    void _on_progress(const RowProgressMessage& update);
    void _on_phase(const RowPhaseMessage& phase);
    void _on_done(const RowDoneMessage& done);
    // The status and the log line that tell how a single video's run ended; true when the
    // failure box is to follow.
    bool _tell_video_end(const DownloadRow& row, const RowDoneMessage& done,
                         const QString& explanation, bool by_cancel);
    // The log line and, for a single video, the status that tell how its subtitles ended.
    void _tell_subtitles(const DownloadRow& row, const SubtitleReport& report);
    void _on_ended(quint64 id);
    // Tells that the runs changed, then gives the boxes of the groups that ended meanwhile.
    void _settle();
    // Whether a row that `besides` does not take in waits or runs.
    bool _others_active(const std::function<bool(const DownloadRow&)>& besides) const;
    QString _tr(const char* key) const;
    // Puts the rows of the list file into the list; answers what it left out.
    LoadedDownloadList _load();

    DownloadSessionSetup setup_;
    DownloadListModel model_;
    DownloadScheduler scheduler_;
    const LoadedDownloadList loaded_;
    DownloadListStore store_;
    std::vector<PlaylistSummary> accounts_;
    // The rows whose run Cancel ended, until the run tells of its end.
    std::unordered_set<quint64> cancel_pressed_;
};
