#include "download/download_command.h"

#include "download/file_name.h"

QString format_selector(const FormatItem& format) {
    if (format.audio_only || (format.acodec && *format.acodec != u"none"))
        return format.format_id;
    return format.format_id + u"+bestaudio/best";
}

QString output_extension(const FormatItem& format) {
    return format.audio_only ? QStringLiteral("m4a") : QStringLiteral("mp4");
}

namespace {

struct CommandParts {
    QString url;
    QString dest;
    QString selector;
    bool audio_only = false;
    bool overwrite = false;
    bool embed_thumbnail = true;
};

QStringList command_line(const QStringList& common_arguments, const CommandParts& request) {
    QStringList command = common_arguments;
    command << QStringLiteral("--newline") << QStringLiteral("--paths") << request.dest
            << QStringLiteral("-o") << OUTPUT_TEMPLATE << QStringLiteral("-f") << request.selector;
    if (request.audio_only)
        // A fixed rate: ffmpeg's own AAC encoder does poorly in its variable-rate mode.
        command << QStringLiteral("--extract-audio") << QStringLiteral("--audio-format")
                << QStringLiteral("m4a") << QStringLiteral("--audio-quality")
                << QStringLiteral("192K");
    else
        command << QStringLiteral("--merge-output-format") << QStringLiteral("mp4")
                << QStringLiteral("--remux-video") << QStringLiteral("mp4");
    command << WINDOWS_FILENAMES
            << (request.overwrite ? QStringLiteral("--force-overwrites")
                                  : QStringLiteral("--no-overwrites"))
            << QStringLiteral("--embed-metadata") << QStringLiteral("--parse-metadata")
            << QStringLiteral("%(uploader)s:%(meta_artist)s") << QStringLiteral("--parse-metadata")
            << QStringLiteral("%(webpage_url)s:%(meta_comment)s");
    if (request.embed_thumbnail)
        command << QStringLiteral("--write-thumbnail") << QStringLiteral("--convert-thumbnails")
                << QStringLiteral("jpg") << QStringLiteral("--embed-thumbnail");
    command << QStringLiteral("--") << request.url;
    return command;
}

} // namespace

QStringList download_command(const QStringList& common_arguments, const DownloadRequest& request) {
    return command_line(common_arguments,
                        {request.url, request.dest, format_selector(request.format),
                         request.format.audio_only, request.overwrite, request.embed_thumbnail});
}

QString output_extension(ListQuality quality) {
    return quality == ListQuality::audio_m4a ? QStringLiteral("m4a") : QStringLiteral("mp4");
}

QStringList download_command(const QStringList& common_arguments, const ListEntryRequest& request) {
    return command_line(common_arguments,
                        {request.url, request.dest, quality_selector(request.quality),
                         request.quality == ListQuality::audio_m4a, request.overwrite,
                         request.embed_thumbnail});
}
