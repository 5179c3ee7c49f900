#include "download/playlist_plan.h"

#include <QDir>
#include <QFileInfo>

#include "analysis/playlist_model.h"
#include "download/download_command.h"

QString playlist_file_name(const PlaylistEntry& video, ListQuality quality) {
    if (video.file_stem.isEmpty())
        return {};
    return video.file_stem + u'.' + output_extension(quality);
}

std::vector<bool> existing_files(const std::vector<PlaylistEntry>& videos, const QString& dest,
                                 ListQuality quality) {
    std::vector<bool> exists;
    exists.reserve(videos.size());
    const QDir folder(dest);
    for (const PlaylistEntry& video : videos) {
        const QString name = playlist_file_name(video, quality);
        exists.push_back(!name.isEmpty() && QFileInfo::exists(folder.filePath(name)));
    }
    return exists;
}

std::vector<PlaylistRunItem> playlist_run_items(const std::vector<PlaylistEntry>& videos,
                                                const std::vector<bool>& exists,
                                                bool skip_existing) {
    std::vector<PlaylistRunItem> items;
    items.reserve(videos.size());
    for (std::size_t index = 0; index < videos.size(); ++index)
        items.push_back({videos[index].url, shown_title(videos[index]),
                         skip_existing && index < exists.size() && exists[index]});
    return items;
}
