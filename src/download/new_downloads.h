#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include <QString>

#include "analysis/playlist_listing.h"
#include "download/download_command.h"
#include "download/download_row.h"
#include "i18n/language.h"

// What one press of Download adds to the download list: the analysed video in its chosen
// format, or the chosen videos of a list, which form a group of their own.
struct NewDownloads {
    std::vector<DownloadRow> rows;
    bool group = false;
    // The line the log opens a group with.
    QString group_log_line;
};

// The row of the analysed video (`info`) as `request` saves it into `file_name`: called by
// its title, what it saves in the user's words, and the line the log opens its run with.
DownloadRow video_row(const nlohmann::ordered_json& info, const DownloadRequest& request,
                      const QString& file_name, Language language);

// What a list's chosen videos are saved with.
struct PlaylistChoice {
    QString dest;
    ListQuality quality = ListQuality::best;
    // Replace the files that exist; else keep them, skipping those videos when
    // `skip_existing`, or leaving them to the engine, which keeps what it finds.
    bool overwrite = false;
    bool skip_existing = false;
    bool embed_thumbnail = true;
    SubtitleChoice subtitles{};
    // Never a part: that is the analysed video's alone.
    SaveChoices choices{};
};

// What a list's row saves, as the list shows it: the quality, and the format when it is not the
// one every row once had, such as "Best / MKV".
QString list_saved_as(ListQuality quality, const SaveChoices& choices, Language language);

// One row for each of `videos`, in their order, as `choice` saves them; `exists` tells for
// each whether its file is in the destination already.
NewDownloads playlist_downloads(const std::vector<PlaylistEntry>& videos,
                                const std::vector<bool>& exists, const PlaylistChoice& choice,
                                Language language);
