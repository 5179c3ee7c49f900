#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "download/download_row.h"

// What the window tells of a playlist's rows in the download list: the turn of one, the end
// of one, and the account of the whole group once none of its rows waits or runs.

// A video's turn has come; `position` counts from 1.
struct PlaylistItemStarted {
    int position = 0;
    int total = 0;
    QString title;
};

enum class ItemOutcome { saved, skipped, failed, cancelled };

// How one video ended; for a failure, `details` are the engine's last lines or the
// description of a failure to run it.
struct PlaylistItemDone {
    int position = 0;
    int total = 0;
    QString title;
    ItemOutcome outcome = ItemOutcome::saved;
    QString details;
};

struct PlaylistSummary {
    int saved = 0;
    int skipped = 0;
    QStringList failed;
    // Left undone by Cancel, the video it ended included.
    int not_downloaded = 0;
    bool cancelled = false;
};

// The account of the rows of `group` in the list, in their order: the cancelled ones are
// those not downloaded.
PlaylistSummary group_summary(const std::vector<DownloadRow>& rows, quint64 group);

// Whether any row of `group` still waits or runs.
bool group_active(const std::vector<DownloadRow>& rows, quint64 group);
