#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include <QString>

// One video of a list as the list's page gives it, without opening the video.
struct PlaylistEntry {
    // The address the engine is given to save it.
    QString url;
    // As the list gives it; empty when it gives none.
    QString title;
    // As the information panel writes a duration; empty when the list gives none.
    QString duration;
    // The name the engine gives its file, before the extension; empty when unknown.
    QString file_stem;
};

// Whether the engine answered an analysis with a list rather than one video.
bool is_playlist(const nlohmann::ordered_json& document);

// The videos of a list, taken out of its document, which keeps its other members. `names`
// are the lines the engine printed, one name per video in the list's order: they name the
// files when there is one for every video, else each title made safe does.
std::vector<PlaylistEntry> take_playlist_entries(nlohmann::ordered_json& document,
                                                 const std::vector<nlohmann::ordered_json>& names);
