#include <gtest/gtest.h>

#include "download/new_downloads.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

PlaylistEntry video(const QString& title, const QString& stem) {
    return {u"https://site.test/"_s + title, title, u"0:04"_s, stem};
}

FormatItem format(bool audio_only) {
    FormatItem item;
    item.format_id = audio_only ? u"140"_s : u"242"_s;
    item.height = audio_only ? 0 : 240;
    item.codec = audio_only ? u"AAC"_s : u"VP9"_s;
    item.audio_only = audio_only;
    return item;
}

} // namespace

// A list's videos become one row each in its order, their place in it counted from 1; only
// the existing files of a list whose user chose to skip them are skipped.
TEST(NewDownloads, AListsVideosAreOneRowEachAndSkipWhatExistsOnlyWhenAsked) {
    const std::vector<PlaylistEntry> videos{video(u"Clip 1"_s, u"Clip 1"_s), video({}, {}),
                                            video(u"Clip 3"_s, u"Clip 3"_s)};
    const std::vector<bool> exists{true, false, true};
    for (const bool skip : {false, true}) {
        const NewDownloads added = playlist_downloads(
            videos, exists, {u"/dl"_s, ListQuality::audio_m4a, false, skip, false}, Language::en);
        EXPECT_TRUE(added.group);
        EXPECT_EQ(added.group_log_line,
                  u"--- Playlist download started: 3 videos / audio only (M4A) ---");
        ASSERT_EQ(added.rows.size(), 3U);
        const DownloadRow& first = added.rows[0];
        EXPECT_EQ(first.title, u"Clip 1");
        EXPECT_EQ(first.saved_as, u"Audio only (M4A)");
        EXPECT_EQ(first.job.url, u"https://site.test/Clip 1");
        EXPECT_EQ(first.job.file_name, u"Clip 1.m4a");
        EXPECT_EQ(first.job.selector, u"bestaudio[ext=m4a]/bestaudio/best");
        EXPECT_TRUE(first.job.audio_only);
        EXPECT_FALSE(first.job.embed_thumbnail);
        EXPECT_FALSE(first.job.overwrite);
        // Without a title the address names the video, and the engine names its file.
        EXPECT_EQ(added.rows[1].title, u"https://site.test/");
        EXPECT_EQ(added.rows[1].job.file_name, QString());
        for (int index = 0; index < 3; ++index) {
            const DownloadRow& row = added.rows[static_cast<std::size_t>(index)];
            EXPECT_EQ(row.group_place, index + 1);
            EXPECT_EQ(row.group_size, 3);
            EXPECT_TRUE(row.log_line.isEmpty());
            EXPECT_EQ(row.job.skip_existing, skip && index != 1) << index;
        }
    }
    const NewDownloads japanese = playlist_downloads(
        videos, exists, {u"/dl"_s, ListQuality::up_to_720p, true, false, true}, Language::ja);
    EXPECT_EQ(japanese.rows[0].saved_as, u"720pまで");
    EXPECT_TRUE(japanese.rows[0].job.overwrite);
    EXPECT_EQ(japanese.rows[0].job.file_name, u"Clip 1.mp4");
}

// The video's row is called by its title, else by its file, and opens its run with the line
// that names the format.
TEST(NewDownloads, AVideosRowNamesItsFormat) {
    const nlohmann::ordered_json titled{{"title", "Clip 日本語"}};
    const DownloadRow video_row_made =
        video_row(titled, {u"https://site.test/v"_s, u"/dl"_s, format(false), true, true},
                  u"Clip 日本語.mp4"_s, Language::en);
    EXPECT_EQ(video_row_made.title, u"Clip 日本語");
    EXPECT_EQ(video_row_made.saved_as, u"240p / VP9");
    EXPECT_EQ(video_row_made.log_line, u"--- Download started: 240p / VP9 / format 242 ---");
    EXPECT_EQ(video_row_made.job.selector, u"242+bestaudio/best");
    EXPECT_TRUE(video_row_made.job.overwrite);
    EXPECT_EQ(video_row_made.group, 0U);

    const DownloadRow sound =
        video_row(nlohmann::ordered_json{{"title", ""}},
                  {u"https://site.test/a"_s, u"/dl"_s, format(true)}, u"video.m4a"_s, Language::ja);
    EXPECT_EQ(sound.title, u"video.m4a");
    EXPECT_EQ(sound.saved_as, u"音声のみ / AAC");
    EXPECT_EQ(sound.log_line,
              u"--- Download started: audio only / AAC / format 140 / video.m4a ---");
    EXPECT_TRUE(sound.job.audio_only);
}

// A format other than MP4 or M4A is named in what the row saves; the log's line stays as it was.
TEST(NewDownloads, AVideosRowNamesAChosenFormat) {
    const nlohmann::ordered_json titled{{"title", "Clip"}};
    DownloadRequest request{u"https://site.test/v"_s, u"/dl"_s, format(false)};
    request.choices.container = VideoContainer::mkv;
    const DownloadRow mkv = video_row(titled, request, u"Clip.mkv"_s, Language::en);
    EXPECT_EQ(mkv.saved_as, u"240p / VP9 / MKV");
    EXPECT_EQ(mkv.log_line, u"--- Download started: 240p / VP9 / format 242 ---");
    EXPECT_EQ(mkv.job.choices.container, VideoContainer::mkv);

    request.format = format(true);
    request.choices.audio = AudioFormat::flac;
    EXPECT_EQ(video_row(titled, request, u"Clip.flac"_s, Language::ja).saved_as,
              u"音声のみ / AAC / FLAC");
    request.choices.audio = AudioFormat::m4a;
    EXPECT_EQ(video_row(titled, request, u"Clip.m4a"_s, Language::en).saved_as,
              u"Audio only / AAC");
}

// A part belongs to the analysed video: the video's row keeps it, a list's videos never do.
TEST(NewDownloads, OnlyTheVideosRowTakesAPart) {
    SaveChoices choices;
    choices.clip_start = 1.0;
    choices.clip_end = 3.0;
    choices.container = VideoContainer::mkv;
    choices.chapters = ChapterWay::keep;
    const DownloadRow one =
        video_row(nlohmann::ordered_json{{"title", "Clip"}},
                  {u"https://site.test/v"_s, u"/dl"_s, format(false), false, true, {}, choices},
                  u"Clip.mkv"_s, Language::en);
    EXPECT_TRUE(one.job.choices == choices);
    const NewDownloads list = playlist_downloads(
        {video(u"Clip 1"_s, u"Clip 1"_s), video(u"Clip 2"_s, u"Clip 2"_s)}, {false, false},
        {u"/dl"_s, ListQuality::best, false, false, true, {}, choices}, Language::en);
    ASSERT_EQ(list.rows.size(), 2U);
    for (const DownloadRow& row : list.rows) {
        EXPECT_FALSE(row.job.choices.clip_start || row.job.choices.clip_end);
        EXPECT_EQ(row.job.choices.container, VideoContainer::mkv);
        EXPECT_EQ(row.job.choices.chapters, ChapterWay::keep);
        // The row names the format it is saved as, and expects its file under that extension.
        EXPECT_TRUE(row.saved_as.endsWith(u" / MKV")) << row.saved_as.toStdString();
        EXPECT_TRUE(row.job.file_name.endsWith(u".mkv")) << row.job.file_name.toStdString();
    }
}
