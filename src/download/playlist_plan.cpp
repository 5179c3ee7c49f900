#include "download/playlist_plan.h"

#include <QDir>
#include <QFileInfo>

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
