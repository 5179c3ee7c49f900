#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "analysis/list_quality.h"
#include "analysis/playlist_listing.h"
#include "download/save_choices.h"

// The name of the file a video of a list will be saved in with `quality` as `choices` save it,
// its stem cut to `stem_budget` bytes (file_stem_budget of the folder); empty when the list
// does not tell, or when a name template names it (see check_name_template).
QString playlist_file_name(const PlaylistEntry& video, ListQuality quality, int stem_budget,
                           const SaveChoices& choices = {});

// For each video, whether its file exists in `dest` already. A video whose name the list
// does not tell counts as having none: the engine then keeps any file it finds.
std::vector<bool> existing_files(const std::vector<PlaylistEntry>& videos, const QString& dest,
                                 ListQuality quality, const SaveChoices& choices = {});
