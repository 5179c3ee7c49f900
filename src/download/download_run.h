#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QString>

#include "base/worker_queue.h"
#include "download/download_row.h"
#include "download/subtitle_run.h"
#include "engine/engine_copy.h"

class ChildProcess;

// The engine process of the running download, shared between its worker, which
// sets and clears it, and Cancel, which asks it to stop. One lock guards both.
class DownloadProcessSlot final {
public:
    void set(ChildProcess* process);
    void clear();
    // Asks the running engine to stop; false when there is none or it has ended.
    bool request_stop();
    // Whether a run has stored its engine here and not yet let go of it.
    bool holds_process();

private:
    std::mutex mutex_;
    ChildProcess* process_ = nullptr;
};

// How an engine run ended.
struct DownloadOutcome {
    bool success = false;
    QString details;
};

inline constexpr int LAST_LINES = 30;

// Runs the engine of one download with its handle in `proc`, handing each output line,
// without the white space at its end, to `on_line`. The outcome is the exit code's verdict
// and the last LAST_LINES lines, or a failure to start, read or wait with its description.
// An engine started once `stop` is set is ended at once: a Cancel that came before its
// handle was stored found nothing to end.
DownloadOutcome run_engine_download(const EngineLaunch& launch, DownloadProcessSlot& proc,
                                    const std::function<void(const QString&)>& on_line,
                                    const std::atomic<bool>* stop = nullptr);

inline constexpr char ROW_PROGRESS_KIND[] = "row_progress";
inline constexpr char ROW_PHASE_KIND[] = "row_phase";
inline constexpr char ROW_DONE_KIND[] = "row_done";

// "row_progress": how far the run of a row of the download list has come.
struct RowProgressMessage {
    quint64 id = 0;
    RowProgress progress;
};

// "row_phase": the catalogue key of the phase the run of a row has reached.
struct RowPhaseMessage {
    quint64 id = 0;
    QString key;
};

// "row_done": the end of the run of a row; `existed` when the engine kept a file it found.
struct RowDoneMessage {
    quint64 id = 0;
    DownloadOutcome outcome;
    bool existed = false;
    SubtitleReport subtitles{};
};

// Runs the engine for the row `id` of the download list: "log" for each output line, unless
// `log_lines` is false (a playlist's rows, which the log tells of in one line each),
// "row_progress" and "row_phase" as the engine reports them, and exactly one "row_done" last.
// Once `stop` is set the engine is ended with everything it started. A run that saves the
// sound alone (`audio_only`) also reports the audio extraction as a phase. With `subtitles`,
// a video the engine saved (not one it found) gets them next (see save_subtitles), whose lines
// and phases are reported alike; "row_done" then tells how they ended. When the SponsorBlock
// service does not answer, the engine saves the video whole and fails the run all the same: with
// `unanswered_line`, a run whose one error is that counts as saved, that line in the log.
void run_row(const EngineLaunch& launch, quint64 id, bool audio_only, WorkerQueue& queue,
             DownloadProcessSlot& proc, const std::atomic<bool>& stop, bool log_lines = true,
             const SubtitleStep* subtitles = nullptr, const QString& unanswered_line = {});
