#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include <QString>

#include "analysis/format_item.h"
#include "analysis/list_quality.h"
#include "analysis/playlist_listing.h"
#include "download/new_downloads.h"
#include "download/playlist_account.h"
#include "download/subtitle_choice.h"
#include "i18n/language.h"

class QWidget;

// What the window holds when Download is pressed.
struct DownloadPress {
    // As typed.
    QString url;
    // The address the shown analysis was made from, which a video's download fetches.
    QString video_url;
    QString dest;
    // The document of the last analysis that succeeded; null when there is none (see
    // AnalysisSession::has_video_info).
    const nlohmann::ordered_json* video_info = nullptr;
    // A list's videos stand in the format list's place: `chosen` are its ticked ones, saved in
    // `quality`; otherwise `format` is the selected row's.
    bool list = false;
    std::optional<FormatItem> format;
    std::vector<PlaylistEntry> chosen;
    ListQuality quality = ListQuality::best;
    bool embed_thumbnail = true;
    // The video's chosen subtitles; a list's videos each get the language when they offer it.
    SubtitleChoice subtitles{};
    // What the file is saved as beyond its format; a list's videos take all of it but the part.
    SaveChoices choices{};
};

// What the checks ask of the window: the tool check, which shows its own box, and saving the
// settings.
struct DownloadPressSteps {
    std::function<bool()> validate_tools;
    std::function<void()> save_settings;
};

// The checks of a press of Download in their order, the first that fails with its box (a
// video's part among them, against the analysed video's duration); then
// the destination is made, the settings are saved and, when files of the expected names exist,
// the user is asked. What the press adds to the download list, or nothing when a check failed
// or the user chose not to go on.
std::optional<NewDownloads> downloads_for_press(QWidget* parent, Language language,
                                                const DownloadPress& press,
                                                const DownloadPressSteps& steps);

// The folder links added many at once are saved in, made when it is missing, as an absolute
// path; nothing, after the box that tells why, when `dest` is empty or cannot be made.
std::optional<QString> batch_destination(QWidget* parent, Language language, const QString& dest);

// The box of a single video's download that failed.
void show_download_failed(QWidget* parent, Language language, const QString& explanation);

// The closing box of a playlist's rows.
void show_playlist_summary(QWidget* parent, Language language, const PlaylistSummary& summary);
