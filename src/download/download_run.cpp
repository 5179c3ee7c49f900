#include "download/download_run.h"

#include <deque>

#include <QScopeGuard>

#include "download/progress_line.h"
#include "download/sponsorblock_arguments.h"
#include "engine/child_process.h"

void DownloadProcessSlot::set(ChildProcess* process) {
    const std::lock_guard lock(mutex_);
    process_ = process;
}

void DownloadProcessSlot::clear() {
    set(nullptr);
}

bool DownloadProcessSlot::request_stop() {
    const std::lock_guard lock(mutex_);
    if (!process_ || process_->has_ended())
        return false;
    process_->request_stop();
    return true;
}

bool DownloadProcessSlot::holds_process() {
    const std::lock_guard lock(mutex_);
    return process_ != nullptr;
}

namespace {

QString joined(const std::deque<QString>& lines) {
    QStringList list(lines.begin(), lines.end());
    return list.join(u'\n');
}

} // namespace

DownloadOutcome run_engine_download(const EngineLaunch& launch, DownloadProcessSlot& proc,
                                    const std::function<void(const QString&)>& on_line,
                                    const std::atomic<bool>* stop) {
    try {
        ChildProcess engine(launch.arguments, ChildProcess::Channels::merged, launch.path_folder);
        engine.start();
        proc.set(&engine);
        if (stop && *stop)
            engine.request_stop();
        // Declared after the engine, so Cancel lets go of it before it is destroyed.
        const auto release = qScopeGuard([&proc] { proc.clear(); });
        std::deque<QString> last_lines;
        while (std::optional<QString> raw = engine.next_line()) {
            const QString line = without_trailing_space(*raw);
            last_lines.push_back(line);
            if (last_lines.size() > LAST_LINES)
                last_lines.pop_front();
            on_line(line);
        }
        const ChildExit exit = engine.wait();
        return {exit.exit_code == 0, joined(last_lines)};
    } catch (const std::exception& failure) {
        return {false, QString::fromUtf8(failure.what())};
    }
}

void run_row(const EngineLaunch& launch, quint64 id, bool audio_only, WorkerQueue& queue,
             DownloadProcessSlot& proc, const std::atomic<bool>& stop, bool log_lines,
             const SubtitleStep* subtitles, const QString& unanswered_line) {
    const auto phase_of = audio_only ? &audio_phase_key : &phase_key;
    bool existed = false;
    bool unanswered = false;
    bool other_error = false;
    DownloadOutcome outcome = run_engine_download(
        launch, proc,
        [&](const QString& line) {
            if (log_lines)
                queue.post({LOG_KIND, line});
            if (std::optional<RowProgress> progress = row_progress(line))
                queue.post({ROW_PROGRESS_KIND, RowProgressMessage{id, std::move(*progress)}});
            if (std::optional<QString> phase = phase_of(line))
                queue.post({ROW_PHASE_KIND, RowPhaseMessage{id, std::move(*phase)}});
            existed = existed || reports_existing_file(line);
            const bool sponsorblock = says_sponsorblock_unanswered(line);
            unanswered = unanswered || sponsorblock;
            other_error = other_error || (!sponsorblock && line.startsWith(u"ERROR: "));
        },
        &stop);
    if (!unanswered_line.isEmpty() && unanswered && !other_error && !outcome.success && !stop) {
        queue.post({LOG_KIND, unanswered_line});
        outcome.success = true;
    }
    SubtitleReport report;
    if (subtitles && outcome.success && !existed)
        report = save_subtitles(
            *subtitles, proc, stop,
            [&](const QString& line) {
                if (log_lines)
                    queue.post({LOG_KIND, line});
            },
            [&](const QString& key) {
                queue.post({ROW_PHASE_KIND, RowPhaseMessage{id, key}});
            });
    queue.post({ROW_DONE_KIND, RowDoneMessage{id, outcome, existed, std::move(report)}});
}
