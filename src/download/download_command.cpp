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

QStringList download_command(const QStringList& common_arguments, const DownloadJob& job) {
    QStringList command = common_arguments;
    command << QStringLiteral("--newline") << QStringLiteral("--paths") << job.dest
            << QStringLiteral("-o") << OUTPUT_TEMPLATE << QStringLiteral("-f") << job.selector;
    if (job.audio_only)
        // A fixed rate: ffmpeg's own AAC encoder does poorly in its variable-rate mode.
        command << QStringLiteral("--extract-audio") << QStringLiteral("--audio-format")
                << QStringLiteral("m4a") << QStringLiteral("--audio-quality")
                << QStringLiteral("192K");
    else
        command << QStringLiteral("--merge-output-format") << QStringLiteral("mp4")
                << QStringLiteral("--remux-video") << QStringLiteral("mp4");
    command << WINDOWS_FILENAMES
            << (job.overwrite ? QStringLiteral("--force-overwrites")
                              : QStringLiteral("--no-overwrites"))
            << QStringLiteral("--embed-metadata") << QStringLiteral("--parse-metadata")
            << QStringLiteral("%(uploader)s:%(meta_artist)s") << QStringLiteral("--parse-metadata")
            << QStringLiteral("%(webpage_url)s:%(meta_comment)s");
    if (job.embed_thumbnail)
        command << QStringLiteral("--write-thumbnail") << QStringLiteral("--convert-thumbnails")
                << QStringLiteral("jpg") << QStringLiteral("--embed-thumbnail");
    command << QStringLiteral("--") << job.url;
    return command;
}

DownloadJob download_job(const DownloadRequest& request, const QString& file_name) {
    return {.url = request.url,
            .selector = format_selector(request.format),
            .audio_only = request.format.audio_only,
            .dest = request.dest,
            .file_name = file_name,
            .overwrite = request.overwrite,
            .embed_thumbnail = request.embed_thumbnail};
}

QStringList download_command(const QStringList& common_arguments, const DownloadRequest& request) {
    return download_command(common_arguments, download_job(request, {}));
}

QString output_extension(ListQuality quality) {
    return quality == ListQuality::audio_m4a ? QStringLiteral("m4a") : QStringLiteral("mp4");
}

DownloadJob download_job(const ListEntryRequest& request, const QString& file_name) {
    return {.url = request.url,
            .selector = quality_selector(request.quality),
            .audio_only = request.quality == ListQuality::audio_m4a,
            .dest = request.dest,
            .file_name = file_name,
            .overwrite = request.overwrite,
            .embed_thumbnail = request.embed_thumbnail};
}

QStringList download_command(const QStringList& common_arguments, const ListEntryRequest& request) {
    return download_command(common_arguments, download_job(request, {}));
}
