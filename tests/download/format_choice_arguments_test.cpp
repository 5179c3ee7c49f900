/*
 * Checks that one set of save choices gives matching answers wherever it is read: the engine's
 * options, the file extension, the cover, the subtitle path, the ffmpeg commands and the log line.
 * Small builders make the choices and a job around them, and tables then run each combination
 * through the functions under test. Choices and the audio_only flag travel together, because the
 * flag decides whether the container or the sound format counts. Commands are only built and
 * compared as argument lists here, never run.
 */
#include <gtest/gtest.h>

#include "download/download_command.h"
#include "download/format_choice_arguments.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

DownloadJob job_of(bool audio_only, const SaveChoices& choices) {
    // Members not named here keep their defaults. The cover checks depend on that: embed_thumbnail
    // has to be on by default for the flags to appear. The file name stays "Clip.mp4" whatever the
    // choices are, so a test that looks at the name must set its own.
    return {.url = u"https://x/v"_s,
            .selector = u"242+bestaudio/best"_s,
            .audio_only = audio_only,
            .dest = u"/dl"_s,
            .file_name = u"Clip.mp4"_s,
            .choices = choices};
}

// What the command holds between the format selector and the file-name rules that follow it.
QStringList after_selector(const QStringList& command) {
    // Adding 2 steps over both "-f" and the selector that is its value.
    const qsizetype from = command.indexOf(u"-f"_s) + 2;
    // mid takes a length rather than an end position, hence the subtraction.
    return command.mid(from, command.indexOf(u"--windows-filenames"_s) - from);
}

SaveChoices video_in(VideoContainer container) {
    SaveChoices choices;
    choices.container = container;
    return choices;
}

// The default of 192 is also the rate that untouched choices give, as the plain m4a row below
// shows with "192K".
SaveChoices sound_as(AudioFormat format, int kbps = 192) {
    SaveChoices choices;
    choices.audio = format;
    choices.audio_kbps = kbps;
    return choices;
}

} // namespace

// Each format's options in the command, its file's extension, and whether a cover is asked
// for: the defaults are the options every download has always had.
TEST(FormatChoiceArguments, EachFormatsOptionsExtensionAndCover) {
    // MP4 and MKV are remuxed, while WebM is recoded and may be merged as MKV first. FLAC and WAV
    // rows pass a rate of 128 yet expect no --audio-quality, since the rate does not apply to
    // them. Out-of-range rates are clamped to 32 and 320: -5 gives "32K" and 100000 gives "320K".
    const struct {
        const char* name;
        bool audio_only;
        SaveChoices choices;
        QStringList options;
        const char* extension;
        bool cover;
    } cases[] = {
        {"mp4", false, {}, {"--merge-output-format", "mp4", "--remux-video", "mp4"}, "mp4", true},
        {"mkv",
         false,
         video_in(VideoContainer::mkv),
         {"--merge-output-format", "mkv", "--remux-video", "mkv"},
         "mkv",
         true},
        {"webm",
         false,
         video_in(VideoContainer::webm),
         {"--merge-output-format", "webm/mkv", "--recode-video", "webm"},
         "webm",
         false},
        {"m4a",
         true,
         {},
         {"--extract-audio", "--audio-format", "m4a", "--audio-quality", "192K"},
         "m4a",
         true},
        {"m4a 256",
         true,
         sound_as(AudioFormat::m4a, 256),
         {"--extract-audio", "--audio-format", "m4a", "--audio-quality", "256K"},
         "m4a",
         true},
        {"mp3",
         true,
         sound_as(AudioFormat::mp3, 128),
         {"--extract-audio", "--audio-format", "mp3", "--audio-quality", "128K"},
         "mp3",
         true},
        {"opus",
         true,
         sound_as(AudioFormat::opus, 96),
         {"--extract-audio", "--audio-format", "opus", "--audio-quality", "96K"},
         "opus",
         false},
        {"flac",
         true,
         sound_as(AudioFormat::flac, 128),
         {"--extract-audio", "--audio-format", "flac"},
         "flac",
         false},
        {"wav",
         true,
         sound_as(AudioFormat::wav, 128),
         {"--extract-audio", "--audio-format", "wav"},
         "wav",
         false},
        // A rate from a file beyond what the encoders take is held within it.
        {"mp3 too low",
         true,
         sound_as(AudioFormat::mp3, -5),
         {"--extract-audio", "--audio-format", "mp3", "--audio-quality", "32K"},
         "mp3",
         true},
        {"opus too high",
         true,
         sound_as(AudioFormat::opus, 100000),
         {"--extract-audio", "--audio-format", "opus", "--audio-quality", "320K"},
         "opus",
         false},
        // A video's container is not the sound's format, nor the other way round.
        {"video ignores the sound's format",
         false,
         sound_as(AudioFormat::mp3),
         {"--merge-output-format", "mp4", "--remux-video", "mp4"},
         "mp4",
         true},
        {"sound ignores the container",
         true,
         video_in(VideoContainer::webm),
         {"--extract-audio", "--audio-format", "m4a", "--audio-quality", "192K"},
         "m4a",
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_arguments(c.audio_only, c.choices), c.options) << c.name;
        const QStringList command =
            download_command({u"engine"_s}, job_of(c.audio_only, c.choices));
        // Comparing the whole slice also proves that nothing else slips in between the selector
        // and the file-name rules.
        EXPECT_EQ(after_selector(command), c.options) << c.name;
        EXPECT_EQ(command.contains(u"--embed-thumbnail"_s), c.cover) << c.name;
        // Writing the thumbnail and embedding it are asked for together or not at all.
        EXPECT_EQ(command.contains(u"--write-thumbnail"_s), c.cover) << c.name;
        EXPECT_EQ(saved_extension(c.audio_only, c.choices), QString::fromLatin1(c.extension))
            << c.name;
        EXPECT_EQ(takes_cover(c.audio_only, c.choices), c.cover) << c.name;
        // Without the thumbnail choice no format asks for one.
        DownloadJob without_cover = job_of(c.audio_only, c.choices);
        // This matters for the rows with a cover; the others lack the flag either way.
        without_cover.embed_thumbnail = false;
        EXPECT_FALSE(
            download_command({u"engine"_s}, without_cover).contains(u"--embed-thumbnail"_s))
            << c.name;
    }
}

// The predicted file name, the subtitles beside it and the list's rows follow the format.
TEST(FormatChoiceArguments, TheFilesExtensionFollowsTheChoice) {
    FormatItem video;
    video.format_id = u"242"_s;
    // Copied before the flag is set, so both items share format_id "242" and differ only in
    // audio_only.
    FormatItem sound = video;
    sound.audio_only = true;
    EXPECT_EQ(output_extension(video, video_in(VideoContainer::mkv)), u"mkv");
    EXPECT_EQ(output_extension(sound, sound_as(AudioFormat::flac)), u"flac");
    EXPECT_EQ(output_extension(ListQuality::up_to_720p, video_in(VideoContainer::webm)), u"webm");
    // Despite its name, audio_m4a only marks the row as sound: the extension comes from the chosen
    // format, here opus.
    EXPECT_EQ(output_extension(ListQuality::audio_m4a, sound_as(AudioFormat::opus)), u"opus");

    DownloadJob job = job_of(false, video_in(VideoContainer::mkv));
    job.file_name = u"Clip.mkv"_s;
    job.subtitles = {u"ja"_s, SubtitleSource::any, SubtitleWay::file};
    // The language goes between the stem and ".srt", and the video's own extension is dropped:
    // "Clip.mkv" with "ja" gives "Clip.ja.srt".
    EXPECT_EQ(subtitle_file_path(job, u"/dl"_s), u"/dl/Clip.ja.srt");
    // The same job is turned into a sound download. Flag, choices and file name are changed
    // together so that they keep agreeing.
    job.audio_only = true;
    job.choices = sound_as(AudioFormat::mp3);
    job.file_name = u"Song.mp3"_s;
    EXPECT_EQ(subtitle_file_path(job, u"/dl"_s), u"/dl/Song.ja.srt");
}

// An embedded track is the one each container takes, tagged with its language alike.
TEST(FormatChoiceArguments, SubtitlesAreEmbeddedInTheVideosOwnContainer) {
    const struct {
        VideoContainer container;
        // The arguments from "-c:s" to the end. The two-letter "ja" must come out as the
        // three-letter "jpn". MKV also carries a negative map that leaves out the video stream
        // tagged cover.jpg, even when no cover is passed in.
        QStringList tail;
    } cases[] = {
        {VideoContainer::mp4,
         {"-c:s", "mov_text", "-metadata:s:s:0", "language=jpn", "-f", "mp4", "/t/out"}},
        {VideoContainer::mkv,
         {"-c:s", "srt", "-metadata:s:s:0", "language=jpn", "-f", "matroska", "-map",
          "-0:v:m:filename:cover.jpg", "/t/out"}},
        {VideoContainer::webm,
         {"-c:s", "webvtt", "-metadata:s:s:0", "language=jpn", "-f", "webm", "/t/out"}},
    };
    for (const auto& c : cases) {
        const QStringList command = subtitle_embed_command(
            u"/t/ffmpeg"_s, u"/dl/a.x"_s, u"/t/a.ja.srt"_s, u"ja"_s, u"/t/out"_s, c.container);
        EXPECT_EQ(command.mid(command.indexOf(u"-c:s"_s)), c.tail)
            << container_word(c.container).toStdString();
    }
    // An MKV's cover is attached again rather than copied as a second video track.
    const QStringList with_cover =
        subtitle_embed_command(u"/t/ffmpeg"_s, u"/dl/a.mkv"_s, u"/t/a.ja.srt"_s, u"ja"_s,
                               u"/t/out"_s, VideoContainer::mkv, u"/t/cover.jpg"_s);
    // The old cover stream is excluded first and the picture then comes back as an attachment. The
    // "s:t:0" tags address the first attachment and give it its type and the name cover.jpg, the
    // same name the negative map and mkv_cover_command select by.
    EXPECT_EQ(with_cover.mid(with_cover.indexOf(u"-f"_s)),
              (QStringList{"-f", "matroska", "-map", "-0:v:m:filename:cover.jpg", "-attach",
                           "/t/cover.jpg", "-metadata:s:t:0", "mimetype=image/jpeg",
                           "-metadata:s:t:0", "filename=cover.jpg", "/t/out"}));
    // A cover given for another container is not attached: only MKV's is read.
    EXPECT_FALSE(subtitle_embed_command(u"/t/ffmpeg"_s, u"/dl/a.mp4"_s, u"/t/a.ja.srt"_s, u"ja"_s,
                                        u"/t/out"_s, VideoContainer::mp4, u"/t/cover.jpg"_s)
                     .contains(u"-attach"_s));
    // mid(6) skips the program and the five arguments before "-i", which this check leaves open.
    // The rest copies a single frame of the cover stream out as an image, without encoding it
    // again.
    EXPECT_EQ(mkv_cover_command(u"/t/ffmpeg"_s, u"/dl/a.mkv"_s, u"/t/cover.jpg"_s).mid(6),
              (QStringList{"-i", "/dl/a.mkv", "-map", "0:v:m:filename:cover.jpg", "-c", "copy",
                           "-frames:v", "1", "-f", "image2", "/t/cover.jpg"}));
}

// The log tells of a conversion the format asks for, in both languages; a format that keeps
// the streams as they are says nothing.
TEST(FormatChoiceArguments, TheLogTellsOfAConversion) {
    // An empty text means no line is logged. The rate shown is the clamped one, so 9999 reads as
    // 320 kbit/s, in line with the engine's options, and FLAC shows no rate although 128 is
    // passed.
    const struct {
        bool audio_only;
        SaveChoices choices;
        const char* en;
        const char* ja;
    } cases[] = {
        {false, {}, "", ""},
        {false, video_in(VideoContainer::mkv), "", ""},
        {true, {}, "", ""},
        {false, video_in(VideoContainer::webm),
         "[Format] Streams WebM cannot hold are converted to VP9 and Opus (this takes longer)",
         "[形式] WebM に入らない映像・音声は VP9・Opus に変換します（時間がかかります）"},
        {true, sound_as(AudioFormat::mp3, 128),
         "[Format] Saved as MP3 (128 kbit/s): sound in another format is converted",
         "[形式] MP3 (128 kbit/s) で保存します（ほかの形式の音声は変換します）"},
        {true, sound_as(AudioFormat::flac, 128),
         "[Format] Saved as FLAC: sound in another format is converted",
         "[形式] FLAC で保存します（ほかの形式の音声は変換します）"},
        {true, sound_as(AudioFormat::opus, 9999),
         "[Format] Saved as OPUS (320 kbit/s): sound in another format is converted",
         "[形式] OPUS (320 kbit/s) で保存します（ほかの形式の音声は変換します）"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(conversion_log_line(c.audio_only, c.choices, Language::en),
                  QString::fromUtf8(c.en));
        EXPECT_EQ(conversion_log_line(c.audio_only, c.choices, Language::ja),
                  QString::fromUtf8(c.ja));
    }
}
