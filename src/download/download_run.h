#pragma once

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

// Runs the engine for one download, turning each output line into "log",
// "progress" and "status" messages and ending with exactly one "done". A run that
// saves the sound alone (`audio_only`) also reports the audio extraction as a phase.
void run_download(const EngineLaunch& launch, const SharedLanguage& lang, WorkerQueue& queue,
                  DownloadProcessSlot& proc, bool audio_only = false);
