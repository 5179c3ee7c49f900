#include "download/download_run.h"

#include <deque>

#include <QScopeGuard>

#include "download/progress_line.h"
#include "engine/child_process.h"
#include "i18n/catalogue.h"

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

namespace {

QString joined(const std::deque<QString>& lines) {
    QStringList list(lines.begin(), lines.end());
    return list.join(u'\n');
}

} // namespace

void run_download(const EngineLaunch& launch, const SharedLanguage& lang, WorkerQueue& queue,
                  DownloadProcessSlot& proc, bool audio_only) {
    const auto phase_of = audio_only ? &audio_phase_key : &phase_key;
    DownloadOutcome outcome;
    try {
        ChildProcess engine(launch.arguments, ChildProcess::Channels::merged, launch.path_folder);
        engine.start();
        proc.set(&engine);
        // Declared after the engine, so Cancel lets go of it before it is destroyed.
        const auto release = qScopeGuard([&proc] { proc.clear(); });
        std::deque<QString> last_lines;
        while (std::optional<QString> raw = engine.next_line()) {
            const QString line = without_trailing_space(*raw);
            last_lines.push_back(line);
            if (last_lines.size() > LAST_LINES)
                last_lines.pop_front();
            queue.post({"log", line});
            if (const std::optional<double> percent = progress_percent(line))
                queue.post({"progress", *percent});
            if (const std::optional<QString> phase = phase_of(line))
                queue.post({"status", translate(lang.load(), *phase)});
        }
        const ChildExit exit = engine.wait();
        outcome = {exit.exit_code == 0, joined(last_lines)};
    } catch (const std::exception& failure) {
        outcome = {false, QString::fromUtf8(failure.what())};
    }
    queue.post({"done", outcome});
}
