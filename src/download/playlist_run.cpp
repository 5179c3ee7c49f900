#include "download/playlist_run.h"

#include "download/download_command.h"
#include "download/progress_line.h"

namespace {

struct ItemResult {
    ItemOutcome outcome = ItemOutcome::saved;
    QString details;
};

ItemResult save_one(const PlaylistRun& run, const PlaylistRunItem& item, WorkerQueue& queue,
                    DownloadProcessSlot& proc, const std::atomic<bool>& stop) {
    const QStringList command = download_command(
        run.common_arguments,
        ListEntryRequest{item.url, run.dest, run.quality, run.overwrite, run.embed_thumbnail});
    bool existed = false;
    const DownloadOutcome outcome = run_engine_download(
        run.launch(command), proc,
        [&](const QString& line) {
            if (const std::optional<double> percent = progress_percent(line))
                queue.post({"playlist_progress", *percent});
            existed = existed || reports_existing_file(line);
        },
        &stop);
    if (outcome.success)
        return {existed ? ItemOutcome::skipped : ItemOutcome::saved, {}};
    if (stop)
        return {ItemOutcome::cancelled, {}};
    return {ItemOutcome::failed, outcome.details};
}

} // namespace

void run_playlist(const PlaylistRun& run, WorkerQueue& queue, DownloadProcessSlot& proc,
                  const std::atomic<bool>& stop) {
    PlaylistSummary summary;
    const int total = static_cast<int>(run.items.size());
    for (int index = 0; index < total; ++index) {
        if (stop) {
            summary.cancelled = true;
            summary.not_downloaded = total - index;
            break;
        }
        const PlaylistRunItem& item = run.items[static_cast<std::size_t>(index)];
        const int position = index + 1;
        ItemResult result{ItemOutcome::skipped, {}};
        if (!item.skip) {
            queue.post({"playlist_item", PlaylistItemStarted{position, total, item.title}});
            result = save_one(run, item, queue, proc, stop);
        }
        queue.post({"playlist_item_done",
                    PlaylistItemDone{position, total, item.title, result.outcome, result.details}});
        if (result.outcome == ItemOutcome::cancelled) {
            summary.cancelled = true;
            summary.not_downloaded = total - index;
            break;
        }
        if (result.outcome == ItemOutcome::saved)
            ++summary.saved;
        else if (result.outcome == ItemOutcome::skipped)
            ++summary.skipped;
        else
            summary.failed << item.title;
    }
    queue.post({"playlist_done", summary});
}
