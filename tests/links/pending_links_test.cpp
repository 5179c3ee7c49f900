/*
 * Checks the path of a link from the file of waiting links to its rows in the download list,
 * without running an engine. Links with their batch's choices are written to a JSON document and
 * read back, where one bad entry costs only itself but a bad document gives no value at all. An
 * analysis answer, built by hand as a video, a list or a failure, is then turned into rows by
 * link_downloads. Most cases share CHOICE, so the quality and folder expected in a row come from
 * there.
 */
#include <gtest/gtest.h>

#include "analysis/analysis_messages.h"
#include "download/download_list_file.h"
#include "links/link_rows.h"
#include "links/pending_links.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

#ifdef _WIN32
// A drive letter is needed for the path to be absolute here; links with a relative folder are
// dropped on reading.
const QString FOLDER = u"C:/Videos/動画"_s;
#else
const QString FOLDER = u"/srv/動画"_s;
#endif

// Its further choices stay at their defaults, which is what lets the tests tell a plain link from
// one made by with_choices().
const LinkChoice CHOICE{
    FOLDER, ListQuality::up_to_720p, false, {u"ja"_s, SubtitleSource::any, SubtitleWay::file}};

// A batch's choices away from the defaults; a batch never has a part.
LinkChoice with_choices() {
    LinkChoice choice = CHOICE;
    choice.choices.chapters = ChapterWay::keep;
    choice.choices.sponsor = SponsorWay::remove;
    choice.choices.sponsor_categories = {u"selfpromo"_s};
    choice.choices.container = VideoContainer::mkv;
    choice.choices.audio = AudioFormat::opus;
    choice.choices.audio_kbps = 128;
    return choice;
}

} // namespace

// A link keeps its batch's choices; one with the defaults is written as before there were any.
TEST(PendingLinks, ALinkKeepsItsBatchsChoices) {
    const std::vector<PendingLink> links{{u"https://a.test/1"_s, with_choices()},
                                         {u"https://a.test/2"_s, CHOICE}};
    const QByteArray document = pending_links_document(links);
    EXPECT_EQ(pending_links_from_document(document), links);
    // Two links but one "choices" key: only the link whose choices differ from the defaults writes
    // it.
    EXPECT_EQ(document.count("\"choices\""), 1) << document.toStdString();
    EXPECT_EQ(pending_links_document({links[1]}).contains("choices"), false);
    // Each pair spoils the first link's choices in one way: an unknown container, a category that
    // is not accepted, a bitrate out of range, or a part, which a batch must not have. The whole
    // link is then dropped instead of falling back to defaults, and the second link survives.
    for (const auto& [from, to] :
         {std::pair{"\"mkv\"", "\"avi\""}, std::pair{"\"selfpromo\"", "\"poi_highlight\""},
          std::pair{"\"audio_kbps\": 128", "\"audio_kbps\": 100000"},
          std::pair{"\"chapters\"", "\"clip_start\": 1.0, \"chapters\""}}) {
        const QByteArray changed = QByteArray(document).replace(from, to);
        // Stops the case if the searched text is not in the document, since the reader would then
        // be given an unspoiled one.
        ASSERT_NE(changed, document) << from;
        const std::optional<std::vector<PendingLink>> read = pending_links_from_document(changed);
        ASSERT_TRUE(read) << to;
        EXPECT_EQ(*read, std::vector<PendingLink>{links[1]}) << to;
    }
}

// A list's videos and a batch's take every choice but the part, which is one video's alone.
TEST(LinkRows, TheRowsTakeTheBatchsChoicesButAPart) {
    LinkChoice choice = with_choices();
    choice.choices.clip_start = 1.0;
    AnalysisResult video;
    video.url = u"https://a.test/watch?v=1"_s;
    video.document = {{"title", "Clip"}};
    PlaylistResult list;
    list.url = u"https://a.test/playlist?list=1"_s;
    list.entries = {{u"https://a.test/watch?v=1"_s, u"One"_s, {}, u"One"_s}};
    // The three kinds of answer build their rows differently, so each must drop the part. The
    // expected value is a fresh with_choices(), which has no clip_start, while the choice passed
    // in starts at 1.0.
    for (const WorkerMessage& answer :
         {WorkerMessage{ANALYSIS_KIND, video}, WorkerMessage{PLAYLIST_KIND, list},
          WorkerMessage{ANALYSIS_ERROR_KIND, AnalysisFailure{0, u"ERROR: gone"_s}}}) {
        const NewDownloads added = link_downloads({video.url, choice}, answer, Language::en,
                                                  [](const QString& text) { return text; });
        ASSERT_EQ(added.rows.size(), 1U) << answer.kind;
        EXPECT_TRUE(added.rows.front().job.choices == with_choices().choices) << answer.kind;
    }
}

TEST(PendingLinks, WhatIsWrittenReadsBackTheSame) {
    // The quotes in the first address must be escaped in the JSON, and the second link covers
    // non-ASCII text and empty subtitle settings.
    const std::vector<PendingLink> links{
        {u"https://a.test/watch?v=1&list=\"q\""_s, CHOICE},
        {u"http://b.test/日本"_s, {FOLDER, ListQuality::audio_m4a, true, {}}},
    };
    EXPECT_EQ(pending_links_from_document(pending_links_document(links)), links);
    // No links is a valid document: it reads back as an empty vector, not as the missing value
    // that marks damage.
    EXPECT_EQ(pending_links_from_document(pending_links_document({})), std::vector<PendingLink>{});
}

// A link that could reach the engine as an option or save outside an absolute folder is left
// out, the others kept; a document that cannot be read is damaged.
TEST(PendingLinks, MalformedLinksAreLeftOut) {
    const std::string folder = FOLDER.toStdString();
    // Joins its arguments into the JSON without escaping them, so they must hold no quotes or
    // backslashes.
    const auto link = [](const std::string& url, const std::string& dest,
                         const std::string& quality, const std::string& language) {
        return R"({"url": ")" + url + R"(", "dest": ")" + dest + R"(", "quality": ")" + quality +
               R"(", "embed_thumbnail": true, "subtitle_language": ")" + language +
               R"(", "subtitle_way": "embed"})";
    };
    const std::string good = link("https://a.test/1", folder, "best", "");
    // After the good link, each entry has a fault of its own: an address that is an option, a
    // relative folder, an unknown quality, a language that is an option, an object with only its
    // address, and a number in place of an object.
    const std::string document = R"({"version": 1, "links": [)" + good + "," +
                                 link("--exec=x", folder, "best", "") + "," +
                                 link("https://b.test/", "relative", "best", "") + "," +
                                 link("https://c.test/", folder, "8k", "") + "," +
                                 link("https://d.test/", folder, "best", "--x") + "," +
                                 R"({"url": "https://e.test/"}, 7)" + "]}";
    const std::optional<std::vector<PendingLink>> read =
        pending_links_from_document(QByteArray::fromStdString(document));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1U);
    EXPECT_EQ(read->front().url, u"https://a.test/1");
    // Here the document itself fails: empty, not an object, another version, a version given as
    // text, no links, or cut short.
    for (const char* damaged : {"", "[]", "{\"version\": 2, \"links\": []}",
                                "{\"version\": \"1\", \"links\": []}", "{\"version\": 1}", "{"})
        EXPECT_FALSE(pending_links_from_document(damaged)) << damaged;
}

TEST(LinkRows, AVideoIsOneRowInTheBatchQuality) {
    AnalysisResult video;
    video.url = u"https://a.test/watch?v=1"_s;
    video.document = {{"title", "Clip 日本"}, {"filename", "Clip 日本.webm"}};
    const NewDownloads added =
        link_downloads({video.url, CHOICE}, {ANALYSIS_KIND, video}, Language::en,
                       [](const QString& text) { return text; });
    ASSERT_EQ(added.rows.size(), 1U);
    EXPECT_FALSE(added.group);
    const DownloadRow& row = added.rows.front();
    EXPECT_EQ(row.title, u"Clip 日本");
    EXPECT_EQ(row.saved_as, u"Up to 720p");
    EXPECT_EQ(row.state, RowState::queued);
    EXPECT_EQ(row.job.url, video.url);
    EXPECT_EQ(row.job.dest, FOLDER);
    // The analysis named a .webm file, but the row takes the ending of what the batch quality
    // saves, .mp4.
    EXPECT_EQ(row.job.file_name, u"Clip 日本.mp4");
    EXPECT_EQ(row.job.selector, quality_selector(ListQuality::up_to_720p));
    EXPECT_FALSE(row.job.embed_thumbnail);
    EXPECT_TRUE(row.job.subtitles == CHOICE.subtitles);
}

// A failed row is kept by the list file as it is, and Retry saves the link in the batch's
// quality.
TEST(LinkRows, AFailureIsAFailedRowThatTellsWhy) {
    const QString url = u"https://a.test/gone"_s;
    // The last argument turns the engine's message into the text shown to the user; the prefix
    // proves that the row's error went through it.
    const NewDownloads added = link_downloads(
        {url, CHOICE}, {ANALYSIS_ERROR_KIND, AnalysisFailure{0, u"ERROR: Video unavailable"_s}},
        Language::ja, [](const QString& text) -> QString { return u"explained: "_s + text; });
    ASSERT_EQ(added.rows.size(), 1U);
    DownloadRow row = added.rows.front();
    EXPECT_EQ(row.state, RowState::failed);
    EXPECT_EQ(row.error, u"explained: ERROR: Video unavailable");
    // A failed analysis gives no title, so the address stands in for it.
    EXPECT_EQ(row.title, url);
    EXPECT_EQ(row.saved_as, u"720pまで");
    row.id = 1;
    // Goes through the download list's own document, as a restart would, to show that the state,
    // the reason and the selector needed for another try all survive.
    const std::optional<std::vector<DownloadRow>> kept =
        rows_from_document(download_list_document({row}));
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 1U);
    EXPECT_EQ(kept->front().state, RowState::failed);
    EXPECT_EQ(kept->front().error, row.error);
    EXPECT_EQ(kept->front().job.selector, quality_selector(ListQuality::up_to_720p));
}

TEST(LinkRows, AListIsAGroupOfItsVideos) {
    PlaylistResult list;
    list.url = u"https://a.test/playlist?list=1"_s;
    list.entries = {{u"https://a.test/watch?v=1"_s, u"One"_s, {}, u"One"_s},
                    {u"https://a.test/watch?v=2"_s, u"Two"_s, {}, u"Two"_s}};
    const NewDownloads added =
        link_downloads({list.url, CHOICE}, {PLAYLIST_KIND, list}, Language::en,
                       [](const QString& text) { return text; });
    EXPECT_TRUE(added.group);
    ASSERT_EQ(added.rows.size(), 2U);
    EXPECT_EQ(added.rows[1].job.url, u"https://a.test/watch?v=2");
    // Places count from 1, so the row at index 1 is number 2 of 2.
    EXPECT_EQ(added.rows[1].group_place, 2);
    EXPECT_EQ(added.rows[1].group_size, 2);
    EXPECT_EQ(added.rows[1].job.selector, quality_selector(ListQuality::up_to_720p));
}
