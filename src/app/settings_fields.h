#pragma once

#include <QByteArray>
#include <QString>

#include "analysis/list_quality.h"
#include "app/bound_value.h"
#include "app/presets.h"
#include "download/downloads_at_once.h"
#include "download/save_choices.h"
#include "download/subtitle_choice.h"
#include "history/history_keeping.h"
#include "i18n/shared_language.h"
#include "options/network_options.h"

// The values settings.json keeps, under the names App holds them by: App is one. Each is read
// and written by its member's entry in the table of settings_fields.cpp, the one place that
// knows which member holds which value.
struct SettingsFields {
    TextVar dest_var;
    FlagVar thumb_var{true};
    TextVar cookie_var{QStringLiteral("Firefox")};
    SharedLanguage lang{Language::en};
    QString saved_window_state = QStringLiteral("normal");
    QString saved_window_geometry = QStringLiteral("980x860");
    QString last_normal_geometry = QStringLiteral("980x860");
    QString skipped_update_version{};
    QString update_later_version{};
    QString update_later_date{};
    // The quality every video of a list is saved in.
    ListQuality playlist_quality = ListQuality::best;
    // How many downloads of the list run at once; the scheduler is given it whenever it changes.
    int downloads_at_once = MIN_DOWNLOADS_AT_ONCE;
    // The preferred subtitle language (empty for none) and how subtitles are saved.
    QString subtitle_language{};
    SubtitleWay subtitle_way = SubtitleWay::embed;
    // The proxy, speed limit and connections for pieces that every engine run and fetch uses.
    NetworkOptions network_options{};
    // Whether saved files are recorded in the history, and for how many days.
    HistoryKeeping history_keeping{};
    // Links copied while the app runs go into the URL field, several into the download list.
    bool watch_clipboard = false;
    // Closing the window leaves the app running in the tray.
    bool keep_in_tray = false;
    // What a download saves beyond its format: chapters, SponsorBlock, the file's format. Never
    // a part of the video, which belongs to the one video it was chosen for.
    SaveChoices save_choices{};
    // Named sets of the window's choices, and the name of the one applied at start (empty for
    // none).
    std::vector<Preset> presets{};
    QString default_preset{};

    bool operator==(const SettingsFields&) const = default;
};

// Applies each member of a settings.json document by its own rule; a document
// that is not a JSON object, or not readable at all, changes nothing.
void apply_settings_document(const QByteArray& bytes, SettingsFields& fields);

// The nine members in their fixed order, then the quality choice for lists, how many
// downloads run at once, the subtitle preference, the network options (the proxy's
// password in the platform's protected form, see protect_secret), how the history is kept, the
// clipboard watch, the tray choice, the save choices but their part, the presets and the one
// applied at start, with the state and geometry chosen at this save: two-space indentation,
// non-ASCII written as itself, the platform's line breaks and none after the closing brace.
QByteArray settings_document(const SettingsFields& fields, const QString& window_state,
                             const QString& window_geometry);
