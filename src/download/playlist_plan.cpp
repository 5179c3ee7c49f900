#include "download/playlist_plan.h"

#include <QDir>
#include <QFileInfo>

#include "download/download_command.h"
#include "download/name_template.h"
#include "engine/file_name.h"

QString playlist_file_name(const PlaylistEntry& video, ListQuality quality, int stem_budget,
                           const SaveChoices& choices) {
    // A list names its videos' stems by their titles alone: a template's other fields are not
    // known before each video is saved.
    if (video.file_stem.isEmpty() || !is_default_name_template(choices.name_template))
        return {};
    return fitted_file_stem(video.file_stem, stem_budget) + u'.' +
           output_extension(quality, choices);
}

std::vector<bool> existing_files(const std::vector<PlaylistEntry>& videos, const QString& dest,
                                 ListQuality quality, const SaveChoices& choices) {
    std::vector<bool> exists;
    exists.reserve(videos.size());
    const QDir folder(dest);
    const int stem_budget = file_stem_budget(dest);
    for (const PlaylistEntry& video : videos) {
        const QString name = playlist_file_name(video, quality, stem_budget, choices);
        exists.push_back(!name.isEmpty() && QFileInfo::exists(folder.filePath(name)));
    }
    return exists;
}
