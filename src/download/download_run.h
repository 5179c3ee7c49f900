#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include <QString>

#include "app/worker_queue.h"
#include "engine/engine_copy.h"
#include "i18n/shared_language.h"

class ChildProcess;

// The engine process of the running download, shared between its worker, which
// sets and clears it, and Cancel, which asks it to stop. One lock guards both.
class DownloadProcessSlot final {
public:
    void set(ChildProcess* process);
    void clear();
    // Asks the running engine to stop; false when there is none or it has ended.
    bool request_stop();

private:
    std::mutex mutex_;
    ChildProcess* process_ = nullptr;
};

// "done" payload.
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

// Runs the engine for one download, turning each output line into "log",
// "progress" and "status" messages and ending with exactly one "done". A run that
// saves the sound alone (`audio_only`) also reports the audio extraction as a phase.
void run_download(const EngineLaunch& launch, const SharedLanguage& lang, WorkerQueue& queue,
                  DownloadProcessSlot& proc, bool audio_only = false);
