#include <gtest/gtest.h>

#include "analysis/subtitle_offers.h"
#include "download/download_command.h"
#include "engine/file_name.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// The template of a file in "/dl", the folder of these tests, cut to its budget (in FileName's
// tests) by the engine.
QString named_in_dl() {
    return u"%(tavrin_file_stem)." + QString::number(file_stem_budget(QStringLiteral("/dl"))) +
           u"B.%(ext)s";
}

FormatItem format(const char* id, std::optional<QString> acodec) {
    FormatItem item;
    item.format_id = QString::fromLatin1(id);
    item.acodec = std::move(acodec);
    return item;
}

} // namespace

TEST(DownloadCommand, SelectorAddsTheBestAudioOnlyWhenTheFormatHasNone) {
    EXPECT_EQ(format_selector(format("137", QStringLiteral("none"))), u"137+bestaudio/best");
    EXPECT_EQ(format_selector(format("137", std::nullopt)), u"137+bestaudio/best");
    EXPECT_EQ(format_selector(format("18", QStringLiteral("mp4a.40.2"))), u"18");
    EXPECT_EQ(format_selector(format("18", QString())), u"18");
}

TEST(DownloadCommand, AudioRowIsItsIdAloneAndEndsInM4a) {
    for (const std::optional<QString>& acodec :
         {std::optional<QString>(QStringLiteral("opus")), std::optional<QString>(),
          std::optional<QString>(QStringLiteral("none"))}) {
        FormatItem row = format("251", acodec);
        row.audio_only = true;
        EXPECT_EQ(format_selector(row), u"251");
        EXPECT_EQ(output_extension(row), u"m4a");
    }
    EXPECT_EQ(output_extension(format("248", QStringLiteral("none"))), u"mp4");
    EXPECT_EQ(output_extension(format("18", QStringLiteral("mp4a.40.2"))), u"mp4");
}

// The engine's own audio extraction makes the M4A: no merging or remuxing to MP4.
TEST(DownloadCommand, AudioRowArgumentsInOrder) {
    FormatItem row = format("main", std::nullopt);
    row.audio_only = true;
    const DownloadRequest request{"https://x/ep", "/dl", row, true, true};
    const QStringList expected{"/app/tools/yt-dlp",
                               "--newline",
                               "--paths",
                               "/dl",
                               "--replace-in-metadata",
                               "title,description",
                               "[\\ud800-\\udfff]",
                               "\uFFFD",
                               "--parse-metadata",
                               "%(title)S:(?P<tavrin_file_stem>.*)",
                               "-o",
                               named_in_dl(),
                               "-f",
                               "main",
                               "--extract-audio",
                               "--audio-format",
                               "m4a",
                               "--audio-quality",
                               "192K",
                               "--windows-filenames",
                               "--force-overwrites",
                               "--embed-metadata",
                               "--parse-metadata",
                               "%(uploader)s:%(meta_artist)s",
                               "--parse-metadata",
                               "%(webpage_url)s:%(meta_comment)s",
                               "--write-thumbnail",
                               "--convert-thumbnails",
                               "jpg",
                               "--embed-thumbnail",
                               "--",
                               "https://x/ep"};
    EXPECT_EQ(download_command({"/app/tools/yt-dlp"}, request), expected);
}

TEST(DownloadCommand, ArgumentsInOrderWithTheUrlLastBehindTheMarker) {
    const QStringList common{"/app/tools/yt-dlp", "--no-playlist"};
    const DownloadRequest request{"-U", "/dl", format("248", QStringLiteral("none")), false, true};
    const QStringList expected{"/app/tools/yt-dlp",
                               "--no-playlist",
                               "--newline",
                               "--paths",
                               "/dl",
                               "--replace-in-metadata",
                               "title,description",
                               "[\\ud800-\\udfff]",
                               "\uFFFD",
                               "--parse-metadata",
                               "%(title)S:(?P<tavrin_file_stem>.*)",
                               "-o",
                               named_in_dl(),
                               "-f",
                               "248+bestaudio/best",
                               "--merge-output-format",
                               "mp4",
                               "--remux-video",
                               "mp4",
                               "--windows-filenames",
                               "--no-overwrites",
                               "--embed-metadata",
                               "--parse-metadata",
                               "%(uploader)s:%(meta_artist)s",
                               "--parse-metadata",
                               "%(webpage_url)s:%(meta_comment)s",
                               "--write-thumbnail",
                               "--convert-thumbnails",
                               "jpg",
                               "--embed-thumbnail",
                               "--",
                               "-U"};
    EXPECT_EQ(download_command(common, request), expected);
}

TEST(DownloadCommand, OverwriteAndThumbnailChoices) {
    for (const bool overwrite : {false, true})
        for (const bool thumbnail : {false, true}) {
            const QStringList command =
                download_command({"engine"}, {"https://x", "d", format("1", QStringLiteral("aac")),
                                              overwrite, thumbnail});
            EXPECT_EQ(command.count("--force-overwrites"), overwrite ? 1 : 0);
            EXPECT_EQ(command.count("--no-overwrites"), overwrite ? 0 : 1);
            EXPECT_EQ(command.contains("--embed-thumbnail"), thumbnail);
            EXPECT_EQ(command.contains("--write-thumbnail"), thumbnail);
            EXPECT_EQ(command.last(), u"https://x");
            EXPECT_EQ(command.at(command.size() - 2), u"--");
        }
}

// A video of a list: the quality's selector in place of a format id, everything else as for a
// single video; the sound alone is extracted to M4A.
TEST(DownloadCommand, ListVideoTakesTheQualitysSelector) {
    const ListEntryRequest video{"https://x/v1", "/dl", ListQuality::up_to_720p, false, false};
    const QStringList expected{
        "/app/tools/yt-dlp",
        "--no-playlist",
        "--newline",
        "--paths",
        "/dl",
        "--replace-in-metadata",
        "title,description",
        "[\\ud800-\\udfff]",
        "\uFFFD",
        "--parse-metadata",
        "%(title)S:(?P<tavrin_file_stem>.*)",
        "-o",
        named_in_dl(),
        "-f",
        QStringLiteral("bestvideo*[height<=?720]+bestaudio/best[height<=?720]/"
                       "bestvideo*+bestaudio/best"),
        "--merge-output-format",
        "mp4",
        "--remux-video",
        "mp4",
        "--windows-filenames",
        "--no-overwrites",
        "--embed-metadata",
        "--parse-metadata",
        "%(uploader)s:%(meta_artist)s",
        "--parse-metadata",
        "%(webpage_url)s:%(meta_comment)s",
        "--",
        "https://x/v1"};
    EXPECT_EQ(download_command({"/app/tools/yt-dlp", "--no-playlist"}, video), expected);
    EXPECT_EQ(output_extension(ListQuality::up_to_720p), u"mp4");

    const QStringList sound = download_command(
        {"engine"}, ListEntryRequest{"https://x/v2", "/dl", ListQuality::audio_m4a, true, true});
    EXPECT_EQ(sound.mid(1, 18),
              (QStringList{"--newline", "--paths", "/dl", "--replace-in-metadata",
                           "title,description", "[\\ud800-\\udfff]", "\uFFFD", "--parse-metadata",
                           "%(title)S:(?P<tavrin_file_stem>.*)", "-o", named_in_dl(), "-f",
                           "bestaudio[ext=m4a]/bestaudio/best", "--extract-audio", "--audio-format",
                           "m4a", "--audio-quality", "192K"}));
    EXPECT_EQ(sound.count("--force-overwrites"), 1);
    EXPECT_TRUE(sound.contains("--embed-thumbnail"));
    EXPECT_FALSE(sound.contains("--merge-output-format"));
    EXPECT_EQ(sound.last(), u"https://x/v2");
    EXPECT_EQ(output_extension(ListQuality::audio_m4a), u"m4a");
}

// The title made safe by the engine before it is cut, so that the cut counts the bytes of the
// name: the same budget for the video and its subtitles, that of the row's folder, also when the
// subtitles are fetched into a folder of their own inside it.
TEST(DownloadCommand, TheFilesNameIsTheSafeTitleCutToTheFoldersBudget) {
    DownloadJob job;
    job.url = QStringLiteral("https://x/v");
    job.selector = QStringLiteral("18");
    job.subtitles = {QStringLiteral("ja"), SubtitleSource::any, SubtitleWay::embed};
    for (const QString& dest :
         {QStringLiteral("/dl"), QString(u"/dl/"_s + u"深いフォルダ/"_s.repeated(205) + u"x"_s)}) {
        job.dest = dest;
        const QString folder = dest + u"/.tavrin-AbC123"_s;
        const QStringList naming{"--replace-in-metadata",
                                 "title,description",
                                 "[\\ud800-\\udfff]",
                                 "\uFFFD",
                                 "--parse-metadata",
                                 "%(title)S:(?P<tavrin_file_stem>.*)",
                                 "-o",
                                 u"%(tavrin_file_stem)."_s +
                                     QString::number(file_stem_budget(dest)) + u"B.%(ext)s"_s};
        for (const auto& [command, paths] :
             {std::pair{download_command({"engine"}, job), dest},
              std::pair{subtitle_command({"engine"}, job, folder), folder}}) {
            const qsizetype at = command.indexOf(u"--replace-in-metadata"_s);
            EXPECT_EQ(command.mid(at, 8), naming);
            EXPECT_EQ(command.mid(at - 2, 2), (QStringList{"--paths", paths}));
            EXPECT_FALSE(command.contains(OUTPUT_TEMPLATE));
        }
    }
#ifndef Q_OS_WIN
    EXPECT_EQ(file_name_arguments(QStringLiteral("/dl")).last(),
              u"%(tavrin_file_stem).180B.%(ext)s");
    EXPECT_EQ(file_name_arguments(u"/"_s + u"x"_s.repeated(3900)).last(),
              u"%(tavrin_file_stem).118B.%(ext)s");
#endif
}

// A row of the download list keeps what its command line is made of.
TEST(DownloadCommand, ARowsJobKeepsTheRequestsChoices) {
    const DownloadRequest single{"https://x/v", "/dl", format("248", QStringLiteral("none")), true,
                                 false};
    const DownloadJob job = download_job(single, QStringLiteral("Clip.mp4"));
    EXPECT_EQ(job.url, u"https://x/v");
    EXPECT_EQ(job.selector, u"248+bestaudio/best");
    EXPECT_FALSE(job.audio_only);
    EXPECT_EQ(job.dest, u"/dl");
    EXPECT_EQ(job.file_name, u"Clip.mp4");
    EXPECT_TRUE(job.overwrite);
    EXPECT_FALSE(job.embed_thumbnail);

    const ListEntryRequest video{"https://x/v2", "/music", ListQuality::audio_m4a, false, true};
    const DownloadJob sound = download_job(video, QStringLiteral("Song.m4a"));
    EXPECT_EQ(sound.url, u"https://x/v2");
    EXPECT_EQ(sound.selector, quality_selector(ListQuality::audio_m4a));
    EXPECT_TRUE(sound.audio_only);
    EXPECT_EQ(sound.dest, u"/music");
    EXPECT_EQ(sound.file_name, u"Song.m4a");
    EXPECT_FALSE(sound.overwrite);
    EXPECT_TRUE(sound.embed_thumbnail);
}

namespace {

DownloadJob subtitled_job(const QString& language, SubtitleSource source) {
    DownloadJob job;
    job.url = QStringLiteral("https://x/v");
    job.dest = QStringLiteral("/dl");
    job.file_name = QStringLiteral("Clip.mp4");
    job.subtitles = {language, source, SubtitleWay::embed};
    return job;
}

} // namespace

// The subtitles alone, into the folder given under the video's name, with the sources asked for.
TEST(DownloadCommand, SubtitleArgumentsInOrder) {
    const QStringList common{QStringLiteral("/app/tools/yt-dlp")};
    const QString folder = QStringLiteral("/dl/.tavrin-AbC123");
    EXPECT_EQ(subtitle_command(common,
                               subtitled_job(QStringLiteral("zh-Hans"), SubtitleSource::creator),
                               folder),
              (QStringList{"/app/tools/yt-dlp",
                           "--skip-download",
                           "--paths",
                           folder,
                           "--replace-in-metadata",
                           "title,description",
                           "[\\ud800-\\udfff]",
                           "\uFFFD",
                           "--parse-metadata",
                           "%(title)S:(?P<tavrin_file_stem>.*)",
                           "-o",
                           named_in_dl(),
                           "--windows-filenames",
                           "--no-overwrites",
                           "--write-subs",
                           "--sub-langs",
                           "zh-Hans",
                           "--sub-format",
                           "srt/vtt/best",
                           "--convert-subs",
                           "srt",
                           "--",
                           "https://x/v"}));
    const QStringList automatic = subtitle_command(
        common, subtitled_job(QStringLiteral("en"), SubtitleSource::automatic), folder);
    EXPECT_TRUE(automatic.contains(u"--write-auto-subs") && !automatic.contains(u"--write-subs"));
    const QStringList either =
        subtitle_command(common, subtitled_job(QStringLiteral("en"), SubtitleSource::any), folder);
    EXPECT_TRUE(either.contains(u"--write-auto-subs") && either.contains(u"--write-subs"));
    EXPECT_TRUE(subtitle_command(common, subtitled_job({}, SubtitleSource::any), folder).isEmpty());
    // A part gets none: the engine's subtitles keep the whole video's times.
    DownloadJob part = subtitled_job(QStringLiteral("en"), SubtitleSource::any);
    part.choices.clip_start = 1.0;
    EXPECT_FALSE(wants_subtitles(part));
    EXPECT_TRUE(subtitle_command(common, part, folder).isEmpty());
    EXPECT_EQ(subtitle_file_path(subtitled_job(QStringLiteral("en"), SubtitleSource::any), folder),
              u"/dl/.tavrin-AbC123/Clip.en.srt");
}

// Whatever a document, the settings or the list file hold, only a plain code is handed on.
TEST(DownloadCommand, OnlyAPlainLanguageCodeReachesTheEngine) {
    const struct {
        const char* code;
        bool plain;
    } cases[] = {{"en", true},        {"en-US", true},   {"pt-BR", true},   {"zh-Hans", true},
                 {"es-419", true},    {"en-orig", true}, {"fil", true},     {"--exec", false},
                 {"-en", false},      {"en,ja", false},  {"en.*", false},   {"all", false},
                 {"ALL", false},      {"e", false},      {"en-", false},    {"en--US", false},
                 {"en US", false},    {"en\n", false},   {"日本語", false}, {"live_chat", false},
                 {"abcdefghi", false}};
    const QStringList common{QStringLiteral("/app/tools/yt-dlp")};
    for (const auto& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(is_plain_language_code(code), c.plain) << c.code;
        const DownloadJob job = subtitled_job(code, SubtitleSource::any);
        const QStringList command = subtitle_command(common, job, job.dest);
        EXPECT_EQ(wants_subtitles(job), c.plain) << c.code;
        EXPECT_EQ(command.contains(code), c.plain) << c.code;
        EXPECT_EQ(command.isEmpty(), !c.plain) << c.code;
    }
}

// A track's language is the three-letter code MP4 takes; an audio row saves a file only.
TEST(DownloadCommand, EmbeddingTagsTheTrackAndTheSoundAloneGetsAFile) {
    EXPECT_EQ(mp4_language_tag(QStringLiteral("en-US")), u"eng");
    EXPECT_EQ(mp4_language_tag(QStringLiteral("de")), u"deu");
    EXPECT_EQ(mp4_language_tag(QStringLiteral("ja")), u"jpn");
    EXPECT_EQ(mp4_language_tag(QStringLiteral("qq")), u"und");
    const QStringList command = subtitle_embed_command(
        QStringLiteral("/t/ffmpeg"), QStringLiteral("/dl/a.mp4"), QStringLiteral("/dl/a.de.srt"),
        QStringLiteral("de"), QStringLiteral("/dl/a.temp.mp4"));
    EXPECT_EQ(command.mid(command.indexOf(u"-c:s")),
              (QStringList{"-c:s", "mov_text", "-metadata:s:s:0", "language=deu", "-f", "mp4",
                           "/dl/a.temp.mp4"}));
    FormatItem audio = format("140", std::nullopt);
    audio.audio_only = true;
    const DownloadRequest request{
        "https://x/v", "/dl", audio,
        false,         true,  {QStringLiteral("en"), SubtitleSource::creator, SubtitleWay::embed}};
    EXPECT_EQ(download_job(request, QStringLiteral("a.m4a")).subtitles.way, SubtitleWay::file);
    const ListEntryRequest entry{
        "https://x/v", "/dl", ListQuality::best,
        false,         true,  {QStringLiteral("en"), SubtitleSource::any, SubtitleWay::embed}};
    EXPECT_EQ(download_job(entry, QStringLiteral("a.mp4")).subtitles.way, SubtitleWay::embed);
}
