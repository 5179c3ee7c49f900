#pragma once

#include <atomic>
#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "app/worker_queue.h"
#include "download/download_run.h"
#include "download/list_quality.h"
#include "engine/engine_copy.h"

// One chosen video of a list run.
struct PlaylistRunItem {
    QString url;
    // What the status line and the log call it.
    QString title;
    // Its file exists and the user chose to skip such videos.
    bool skip = false;
};

// How each video's engine command line is started: the engine's copy in the window.
using EngineLauncher = std::function<EngineLaunch(const QStringList& command)>;

// Everything a list run needs, handed over whole when it starts.
struct PlaylistRun {
    std::vector<PlaylistRunItem> items;
    EngineLauncher launch;
    QStringList common_arguments;
    QString dest;
    ListQuality quality = ListQuality::best;
    // Replace the files that exist.
    bool overwrite = false;
    bool embed_thumbnail = true;
};

// "playlist_item": a video's turn has come; `position` counts from 1.
struct PlaylistItemStarted {
    int position = 0;
    int total = 0;
    QString title;
};

enum class ItemOutcome { saved, skipped, failed, cancelled };

// "playlist_item_done": how one video ended; for a failure, `details` are the engine's last
// lines or the description of a failure to run it.
struct PlaylistItemDone {
    int position = 0;
    int total = 0;
    QString title;
    ItemOutcome outcome = ItemOutcome::saved;
    QString details;
};

// "playlist_done": the run's account, posted last.
struct PlaylistSummary {
    int saved = 0;
    int skipped = 0;
    QStringList failed;
    // Left undone by Cancel, the video it ended included.
    int not_downloaded = 0;
    bool cancelled = false;
};

// Saves the videos of `run` one after another, each by its own engine run whose handle is
// in `proc` while it lasts: "playlist_item" when one starts, "playlist_progress" with its
// percentage, "playlist_item_done" when it ends, whatever the outcome; a failure does not
// end the run. Once `stop` is set, the current video is ended and the rest left; the last
// message is always one "playlist_done".
void run_playlist(const PlaylistRun& run, WorkerQueue& queue, DownloadProcessSlot& proc,
                  const std::atomic<bool>& stop);
