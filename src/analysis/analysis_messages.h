#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include <QString>

#include "analysis/format_item.h"
#include "analysis/playlist_listing.h"

// The kinds of the messages that analysis and thumbnail workers post, and their payloads.
inline constexpr char ANALYSIS_KIND[] = "analysis";
inline constexpr char PLAYLIST_KIND[] = "playlist";
inline constexpr char ANALYSIS_ERROR_KIND[] = "analysis_error";
inline constexpr char THUMBNAIL_KIND[] = "thumbnail";
inline constexpr char THUMBNAIL_ERROR_KIND[] = "thumbnail_error";

// "analysis"
struct AnalysisResult {
    int serial = 0;
    // The address analysed, which a download of this video fetches.
    QString url;
    nlohmann::ordered_json document;
    // The catalogue's video rows, then the audio rows.
    std::vector<FormatItem> catalogue;
    // What the engine's warning about the JavaScript runtime means, when it printed one: the
    // formats it lists are then not all the site has.
    std::optional<QString> javascript_notice;
};

// "playlist": the analysis of a list.
struct PlaylistResult {
    int serial = 0;
    QString url;
    // The list's own members, without its entries.
    nlohmann::ordered_json document;
    std::vector<PlaylistEntry> entries;
};

// "analysis_error"
struct AnalysisFailure {
    int serial = 0;
    QString error;
};

// "thumbnail"
struct ThumbnailReady {
    int serial = 0;
    QString png_path;
    QString folder;
};

// "thumbnail_error"
struct ThumbnailFailure {
    int serial = 0;
    QString folder;
};
