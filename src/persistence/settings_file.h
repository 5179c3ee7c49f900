#pragma once

#include <QByteArray>
#include <QString>

#include "analysis/list_quality.h"
#include "download/subtitle_choice.h"
#include "i18n/language.h"
#include "options/network_options.h"

// The values settings.json carries, as App holds them.
struct SettingsFields {
    QString destination;
    bool embed_thumbnail = true;
    QString cookie_browser;
    Language language = Language::en;
    QString saved_window_state;
    QString saved_window_geometry;
    QString last_normal_geometry;
    QString skipped_update_version;
    QString update_later_version;
    QString update_later_date;
    ListQuality playlist_quality = ListQuality::best;
    // How many downloads of the list run at once, 1 to 4.
    int parallel_downloads = 1;
    // The preferred subtitle language, empty for none, and how subtitles are saved.
    QString subtitle_language{};
    SubtitleWay subtitle_way = SubtitleWay::embed;
    // The proxy, the speed limit and the connections for pieces, from the Options window.
    NetworkOptions network{};

    bool operator==(const SettingsFields&) const = default;
};

// Applies each member of a settings.json document by its own rule; a document
// that is not a JSON object, or not readable at all, changes nothing.
void apply_settings_document(const QByteArray& bytes, SettingsFields& fields);

// The nine members in their fixed order, then the quality choice for lists, how many
// downloads run at once, the subtitle preference and the network options (the proxy's
// password in the platform's protected form, see protect_secret), with the state and geometry
// chosen at this save: two-space indentation, non-ASCII written as itself, the platform's line
// breaks and none after the closing brace.
QByteArray settings_document(const SettingsFields& fields, const QString& window_state,
                             const QString& window_geometry);
