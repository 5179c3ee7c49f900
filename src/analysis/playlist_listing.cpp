#include "analysis/playlist_listing.h"

#include "analysis/duration_text.h"
#include "engine/file_name.h"
#include "persistence/counts_as_set.h"
#include "persistence/json_document.h"

using nlohmann::ordered_json;

namespace {

QString set_text(const ordered_json& entry, const char* name) {
    const ordered_json* value = set_member(entry, name);
    return value ? json_text(*value) : QString();
}

bool is_web_address(const QString& text) {
    return text.startsWith(u"http://") || text.startsWith(u"https://");
}

// A flat entry points at the video's page; an entry the site gave whole has its page
// beside the address of its media.
QString page_of(const ordered_json& entry) {
    const QString page = set_text(entry, "webpage_url");
    return is_web_address(page) ? page : set_text(entry, "url");
}

// A flat entry has no extension yet: the engine writes its placeholder for it.
QString stem_from_name(const ordered_json& name, const ordered_json& entry) {
    if (!name.is_string())
        return {};
    const QString extension = set_text(entry, "ext");
    return engine_file_stem(json_text(name),
                            extension.isEmpty() ? QStringLiteral("NA") : extension);
}

} // namespace

bool is_playlist(const ordered_json& document) {
    const auto type = document.find("_type");
    return type != document.end() && type->is_string() && *type == "playlist";
}

std::vector<PlaylistEntry> take_playlist_entries(ordered_json& document,
                                                 const std::vector<ordered_json>& names) {
    std::vector<PlaylistEntry> entries;
    const auto found = document.find("entries");
    if (found == document.end())
        return entries;
    const ordered_json list = std::move(*found);
    document.erase(found);
    if (!list.is_array())
        return entries;
    // The engine prints a name for every video it lists, and lists no empty entry.
    std::size_t videos = 0;
    for (const ordered_json& entry : list)
        videos += entry.is_object() ? 1U : 0U;
    const bool named = names.size() == videos;
    entries.reserve(videos);
    for (const ordered_json& entry : list) {
        if (!entry.is_object())
            continue;
        PlaylistEntry video{page_of(entry), set_text(entry, "title"), {}, {}};
        if (const auto duration = entry.find("duration");
            duration != entry.end() && counts_as_set(*duration))
            video.duration = duration_text(&*duration);
        // Without a title the engine's name says nothing of the file the video will make.
        if (!video.title.isEmpty()) {
            video.file_stem = named ? stem_from_name(names[entries.size()], entry) : QString();
            if (video.file_stem.isEmpty())
                video.file_stem = sanitize_windows_filename(video.title);
        }
        entries.push_back(std::move(video));
    }
    return entries;
}
