#include "download/download_command.h"

#include <utility>

#include <QDir>
#include <QLocale>

#include "analysis/subtitle_offers.h"
#include "download/format_choice_arguments.h"
#include "download/name_template.h"
#include "download/section_arguments.h"
#include "download/sponsorblock_arguments.h"
#include "engine/file_name.h"

using namespace Qt::StringLiterals;

namespace {

// The name the engine gives the cover it attaches to an MKV.
constexpr QLatin1StringView MKV_COVER_NAME{"cover.jpg"};

// An M4A file holds no text track: the sound alone gets its subtitles as a file.
SubtitleChoice sound_alone_subtitles(SubtitleChoice choice, bool audio_only) {
    if (audio_only)
        choice.way = SubtitleWay::file;
    return choice;
}

} // namespace

QString format_selector(const FormatItem& format) {
    if (format.audio_only || (format.acodec && *format.acodec != u"none"))
        return format.format_id;
    return format.format_id + u"+bestaudio/best";
}

QString output_extension(const FormatItem& format, const SaveChoices& choices) {
    return saved_extension(format.audio_only, choices);
}

QStringList download_command(const QStringList& common_arguments, const DownloadJob& job) {
    QStringList command = common_arguments;
    command << QStringLiteral("--newline") << QStringLiteral("--paths") << job.dest
            << name_arguments(job.choices.name_template, job.dest) << QStringLiteral("-f")
            << job.selector << format_arguments(job.audio_only, job.choices)
            << sponsorblock_arguments(job.choices) << WINDOWS_FILENAMES
            << (job.overwrite ? QStringLiteral("--force-overwrites")
                              : QStringLiteral("--no-overwrites"))
            << QStringLiteral("--embed-metadata") << QStringLiteral("--parse-metadata")
            << QStringLiteral("%(uploader)s:%(meta_artist)s") << QStringLiteral("--parse-metadata")
            << QStringLiteral("%(webpage_url)s:%(meta_comment)s");
    if (job.embed_thumbnail && takes_cover(job.audio_only, job.choices))
        command << QStringLiteral("--write-thumbnail") << QStringLiteral("--convert-thumbnails")
                << QStringLiteral("jpg") << QStringLiteral("--embed-thumbnail");
    command << clip_arguments(job.choices) << chapter_arguments(job.choices, job.dest);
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
            .embed_thumbnail = request.embed_thumbnail,
            .subtitles = sound_alone_subtitles(request.subtitles, request.format.audio_only),
            .choices = request.choices};
}

QStringList download_command(const QStringList& common_arguments, const DownloadRequest& request) {
    return download_command(common_arguments, download_job(request, {}));
}

QString output_extension(ListQuality quality, const SaveChoices& choices) {
    return saved_extension(quality == ListQuality::audio_m4a, choices);
}

DownloadJob download_job(const ListEntryRequest& request, const QString& file_name) {
    return {.url = request.url,
            .selector = quality_selector(request.quality),
            .audio_only = request.quality == ListQuality::audio_m4a,
            .dest = request.dest,
            .file_name = file_name,
            .overwrite = request.overwrite,
            .embed_thumbnail = request.embed_thumbnail,
            .subtitles =
                sound_alone_subtitles(request.subtitles, request.quality == ListQuality::audio_m4a),
            .choices = request.choices};
}

QStringList download_command(const QStringList& common_arguments, const ListEntryRequest& request) {
    return download_command(common_arguments, download_job(request, {}));
}

bool wants_subtitles(const DownloadJob& job) {
    // The engine saves the whole video's subtitles, whose times a part does not keep.
    return job.subtitles.wanted() && is_plain_language_code(job.subtitles.language) &&
           !saves_part(job.choices);
}

QStringList subtitle_command(const QStringList& common_arguments, const DownloadJob& job,
                             const QString& folder) {
    if (!wants_subtitles(job))
        return {};
    const SubtitleChoice& subtitles = job.subtitles;
    QStringList command = common_arguments;
    // The name's budget is the video's folder's, so that the .srt takes the video's stem.
    command << QStringLiteral("--skip-download") << QStringLiteral("--paths") << folder
            << name_arguments(job.choices.name_template, job.dest, false) << WINDOWS_FILENAMES
            << (job.overwrite ? QStringLiteral("--force-overwrites")
                              : QStringLiteral("--no-overwrites"));
    if (subtitles.source != SubtitleSource::automatic)
        command << QStringLiteral("--write-subs");
    if (subtitles.source != SubtitleSource::creator)
        command << QStringLiteral("--write-auto-subs");
    // The engine reads each language as a pattern; a plain code matches itself alone.
    command << QStringLiteral("--sub-langs") << subtitles.language << QStringLiteral("--sub-format")
            << QStringLiteral("srt/vtt/best") << QStringLiteral("--convert-subs")
            << QStringLiteral("srt") << QStringLiteral("--") << job.url;
    return command;
}

QString subtitle_file_path(const DownloadJob& job, const QString& folder) {
    const QString stem =
        engine_file_stem(job.file_name, saved_extension(job.audio_only, job.choices));
    return QDir(folder).filePath(stem + u'.' + job.subtitles.language + QStringLiteral(".srt"));
}

QString mp4_language_tag(const QString& code) {
    const QLocale::Language language = QLocale::codeToLanguage(code.section(u'-', 0, 0));
    const QString tag = language == QLocale::AnyLanguage || language == QLocale::C
                            ? QString()
                            : QLocale::languageToCode(language, QLocale::ISO639Part2T);
    return tag.isEmpty() ? QStringLiteral("und") : tag;
}

QStringList subtitle_embed_command(const QString& ffmpeg, const QString& video,
                                   const QString& subtitles, const QString& code,
                                   const QString& output, VideoContainer container,
                                   const QString& mkv_cover) {
    const auto [codec, muxer] =
        container == VideoContainer::mkv    ? std::pair{u"srt"_s, u"matroska"_s}
        : container == VideoContainer::webm ? std::pair{u"webvtt"_s, u"webm"_s}
                                            : std::pair{u"mov_text"_s, u"mp4"_s};
    // Any text track the video had gives way, so that the new one is the first.
    QStringList command{ffmpeg,
                        QStringLiteral("-nostdin"),
                        QStringLiteral("-hide_banner"),
                        QStringLiteral("-loglevel"),
                        QStringLiteral("error"),
                        QStringLiteral("-y"),
                        QStringLiteral("-i"),
                        video,
                        QStringLiteral("-i"),
                        subtitles,
                        QStringLiteral("-map"),
                        QStringLiteral("0"),
                        QStringLiteral("-dn"),
                        QStringLiteral("-ignore_unknown"),
                        QStringLiteral("-map"),
                        QStringLiteral("-0:s"),
                        QStringLiteral("-map"),
                        QStringLiteral("1:0"),
                        QStringLiteral("-c"),
                        QStringLiteral("copy"),
                        QStringLiteral("-c:s"),
                        codec,
                        QStringLiteral("-metadata:s:s:0"),
                        u"language=" + mp4_language_tag(code),
                        QStringLiteral("-f"),
                        muxer};
    if (container == VideoContainer::mkv)
        command << QStringLiteral("-map") << u"-0:v:m:filename:"_s + MKV_COVER_NAME;
    if (container == VideoContainer::mkv && !mkv_cover.isEmpty())
        command << QStringLiteral("-attach") << mkv_cover << QStringLiteral("-metadata:s:t:0")
                << QStringLiteral("mimetype=image/jpeg") << QStringLiteral("-metadata:s:t:0")
                << u"filename="_s + MKV_COVER_NAME;
    return command << output;
}

QStringList mkv_cover_command(const QString& ffmpeg, const QString& video, const QString& output) {
    return {ffmpeg,
            QStringLiteral("-nostdin"),
            QStringLiteral("-hide_banner"),
            QStringLiteral("-loglevel"),
            QStringLiteral("error"),
            QStringLiteral("-y"),
            QStringLiteral("-i"),
            video,
            QStringLiteral("-map"),
            u"0:v:m:filename:"_s + MKV_COVER_NAME,
            QStringLiteral("-c"),
            QStringLiteral("copy"),
            QStringLiteral("-frames:v"),
            QStringLiteral("1"),
            QStringLiteral("-f"),
            QStringLiteral("image2"),
            output};
}
