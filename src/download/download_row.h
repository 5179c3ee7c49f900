#pragma once

#include <optional>

#include <QString>

#include "download/save_choices.h"
#include "download/subtitle_choice.h"

// Where a row of the download list stands.
enum class RowState { queued, running, saved, failed, cancelled, skipped };

// Ended one way or another: such a row may be removed, and only a failed or cancelled one run
// again.
bool is_finished(RowState state);

// The word the list file stores, such as "queued".
QString state_word(RowState state);
std::optional<RowState> state_from_word(const QString& word);

// The largest id or group a row may have: the largest whole number every JSON reader keeps
// exactly, so that the next id, one more, is always new.
inline constexpr quint64 MAX_ROW_ID = (quint64{1} << 53) - 1;

// Everything an engine run of one row needs, kept so that the row can run again after a
// restart. The cookie choice and the language are the window's at each start.
struct DownloadJob {
    QString url;
    // The engine's format selector.
    QString selector;
    // Saved as the sound alone (M4A) rather than a video (MP4).
    bool audio_only = false;
    // An absolute path: every file of the row lies in it.
    QString dest;
    // The name the file is expected to get, as the list shows it: a plain name (see
    // is_plain_file_name), or empty when it is not known.
    QString file_name;
    bool overwrite = false;
    bool embed_thumbnail = true;
    // Its file exists and the user chose to keep such files: the row is skipped when its turn
    // comes, without an engine run.
    bool skip_existing = false;
    // Saved after the video, which is kept whether or not they can be.
    SubtitleChoice subtitles{};
    SaveChoices choices{};
};

// How far a running row has come, as the engine's last progress line says.
struct RowProgress {
    double percent = 0.0;
    // The engine's own words, such as "1.20MiB/s" and "00:05"; empty when it gave none.
    QString speed;
    QString eta;
};

struct DownloadRow {
    // Unique in the list, given by the list when 0.
    quint64 id = 0;
    QString title;
    // The format or the quality, as the list shows it.
    QString saved_as;
    // The line the log shows when its run starts.
    QString log_line;
    DownloadJob job;
    // The rows of one playlist share a group; a single video has none (0). A group's row keeps
    // its place in the playlist's chosen videos, counted from 1, and how many they were.
    quint64 group = 0;
    int group_place = 0;
    int group_size = 0;
    RowState state = RowState::queued;
    // While it runs: its progress once the engine reports any, and the catalogue key of the
    // phase it has reached after the transfer.
    std::optional<RowProgress> progress;
    QString phase_key;
    // A failure's explanation in the user's words.
    QString error;
};
