#include "download/playlist_account.h"

#include <algorithm>

PlaylistSummary group_summary(const std::vector<DownloadRow>& rows, quint64 group) {
    PlaylistSummary summary;
    for (const DownloadRow& row : rows) {
        if (row.group != group)
            continue;
        switch (row.state) {
        case RowState::saved:
            ++summary.saved;
            break;
        case RowState::skipped:
            ++summary.skipped;
            break;
        case RowState::failed:
            summary.failed << row.title;
            break;
        case RowState::cancelled:
            ++summary.not_downloaded;
            break;
        case RowState::queued:
        case RowState::running:
            break;
        }
    }
    summary.cancelled = summary.not_downloaded > 0;
    return summary;
}

bool group_active(const std::vector<DownloadRow>& rows, quint64 group) {
    return std::any_of(rows.begin(), rows.end(), [group](const DownloadRow& row) {
        return row.group == group && !is_finished(row.state);
    });
}
