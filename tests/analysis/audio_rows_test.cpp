#include <gtest/gtest.h>
#include <stdexcept>

#include "analysis/format_catalogue.h"
#include "analysis/format_rows.h"
#include "site_documents.h"
#include "support/qt_printers.h"

namespace {

using Json = nlohmann::ordered_json;

const QString UNKNOWN = QStringLiteral("Unknown");
const QString AUDIO_ONLY = QStringLiteral("Audio only");

std::vector<FormatItem> list_of(const char* document, const QString& unknown = UNKNOWN) {
    return prepare_format_list(Json::parse(document), unknown);
}

std::vector<QStringList> texts_of(const std::vector<FormatItem>& rows) {
    std::vector<QStringList> texts;
    texts.reserve(rows.size());
    for (const FormatItem& row : rows)
        texts.push_back(format_row_texts(row, UNKNOWN, AUDIO_ONLY));
    return texts;
}

QStringList ids(const std::vector<FormatItem>& rows) {
    QStringList result;
    for (const FormatItem& row : rows)
        result.append(row.format_id);
    return result;
}

// A page with sound alone: its list holds nothing but audio rows, the best one is selected,
// and the status counts them.
void expect_audio_page(const std::vector<FormatItem>& list, std::size_t rows) {
    ASSERT_EQ(list.size(), rows);
    for (const FormatItem& row : list)
        EXPECT_TRUE(row.audio_only) << row.format_id.toStdString();
    EXPECT_EQ(preferred_row(list), 0U);
    const AnalysisSummary summary = analysis_summary(list);
    EXPECT_EQ(summary.key, u"analysis_done_audio");
    EXPECT_EQ(summary.count, rows);
}

} // namespace

TEST(AudioRows, FollowTheVideoRowsOfAVideoPageBestFirst) {
    const Json document = Json::parse(VIDEO_PAGE);
    const std::vector<FormatItem> catalogue = prepare_formats(document, UNKNOWN);
    const std::vector<FormatItem> list = prepare_format_list(document, UNKNOWN);
    ASSERT_EQ(catalogue.size(), 3U);
    ASSERT_EQ(list.size(), catalogue.size() + 6);
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(list[i].format_id, catalogue[i].format_id);
        EXPECT_EQ(list[i].size, catalogue[i].size);
        EXPECT_FALSE(list[i].audio_only);
    }
    const std::vector<FormatItem> audio(list.begin() + 3, list.end());
    // 140-drc and 140 share a bit rate: the larger goes first.
    const std::vector<QStringList> expected = {
        {"Audio only", "-", "Opus / 135 kbps", "webm", "3.9 MB", "251"},
        {"Audio only", "-", "AAC / 130 kbps", "m4a", "3.7 MB", "140-drc"},
        {"Audio only", "-", "AAC / 130 kbps", "m4a", "3.7 MB", "140"},
        {"Audio only", "-", "Opus / 69 kbps", "webm", "2.0 MB", "250"},
        {"Audio only", "-", "Opus / 52 kbps", "webm", "1.5 MB", "249"},
        {"Audio only", "-", "AAC / 49 kbps", "m4a", "1.4 MB", "139"},
    };
    EXPECT_EQ(texts_of(audio), expected);
    const qint64 sizes[] = {4056000, 3885400, 3885312, 2067000, 1569000, 1463826};
    for (std::size_t i = 0; i < audio.size(); ++i) {
        EXPECT_TRUE(audio[i].audio_only);
        EXPECT_EQ(audio[i].size, sizes[i]) << audio[i].format_id.toStdString();
        EXPECT_EQ(audio[i].height, 0);
        EXPECT_FALSE(audio[i].width);
    }
    EXPECT_EQ(audio[1].acodec, QStringLiteral("mp4a.40.2"));
    // The video rows keep the status line and the selection.
    EXPECT_EQ(preferred_row(list), preferred_row(catalogue));
    EXPECT_EQ(list[*preferred_row(list)].format_id, u"247");
    EXPECT_EQ(analysis_summary(list).key, u"analysis_done");
    EXPECT_EQ(analysis_summary(list).count, 3U);
}

TEST(AudioRows, MusicTrackAsDebiansEngineGivesIt) {
    const std::vector<FormatItem> list = list_of(MUSIC_TRACK_2023);
    EXPECT_TRUE(prepare_formats(Json::parse(MUSIC_TRACK_2023), UNKNOWN).empty());
    expect_audio_page(list, 3);
    // No codec names: the containers tell; the sizes come from the audio bit rates.
    const std::vector<QStringList> expected = {
        {"Audio only", "-", "MP3 / 128 kbps", "mp3", "2.8 MB", "hls_mp3_128"},
        {"Audio only", "-", "MP3 / 128 kbps", "mp3", "2.8 MB", "http_mp3_128"},
        {"Audio only", "-", "Opus / 64 kbps", "opus", "1.4 MB", "hls_opus_64"},
    };
    EXPECT_EQ(texts_of(list), expected);
    EXPECT_EQ(list[0].size, 2934400);
    EXPECT_FALSE(list[0].acodec);
}

TEST(AudioRows, MusicTrackAsTodaysEngineGivesIt) {
    const std::vector<FormatItem> list = list_of(MUSIC_TRACK);
    EXPECT_TRUE(prepare_formats(Json::parse(MUSIC_TRACK), UNKNOWN).empty());
    expect_audio_page(list, 5);
    // The original file has no bit rate, so it ranks last for all its size.
    const std::vector<QStringList> expected = {
        {"Audio only", "-", "AAC / 160 kbps", "m4a", "3.5 MB", "hls_aac_160k"},
        {"Audio only", "-", "MP3 / 128 kbps", "mp3", "2.8 MB", "hls_mp3_0_1"},
        {"Audio only", "-", "MP3 / 128 kbps", "mp3", "2.8 MB", "http_mp3_0_1"},
        {"Audio only", "-", "Opus / 64 kbps", "opus", "1.4 MB", "hls_opus_0_0"},
        {"Audio only", "-", "Unknown", "wav", "30.9 MB", "download"},
    };
    EXPECT_EQ(texts_of(list), expected);
}

TEST(AudioRows, PodcastEpisodeWithoutVideoCodecs) {
    const std::vector<FormatItem> list = list_of(PODCAST_EPISODE);
    EXPECT_TRUE(prepare_formats(Json::parse(PODCAST_EPISODE), UNKNOWN).empty());
    expect_audio_page(list, 2);
    const std::vector<QStringList> expected = {
        {"Audio only", "-", "MP3", "mp3", "Unknown", "libsyn"},
        {"Audio only", "-", "MP3", "mp3", "Unknown", "main"},
    };
    EXPECT_EQ(texts_of(list), expected);
}

// The formats the catalogue counts as audio only, and those that name no video codec and no
// picture size in a container that holds sound alone.
TEST(AudioRows, WhichFormatsAreAudioRows) {
    struct Case {
        const char* format;
        bool row;
    };
    const Case cases[] = {
        {R"({"vcodec": "none", "acodec": "opus", "ext": "webm"})", true},
        {R"({"vcodec": "none", "acodec": "", "ext": "webm"})", true},
        {R"({"vcodec": "none", "acodec": "mp4a.40.2", "ext": "mp4", "height": 1})", true},
        {R"({"vcodec": "none", "ext": "mp3"})", true},
        {R"({"ext": "mp3"})", true},
        {R"({"vcodec": null, "acodec": "mp3", "ext": "mp3"})", true},
        {R"({"vcodec": "", "ext": "m4a"})", true},
        {R"({"vcodec": "none", "acodec": null, "ext": "flac"})", true},
        {R"({"vcodec": "none", "acodec": "none", "ext": "mhtml", "height": 27})", false},
        {R"({"vcodec": "none", "ext": "mhtml"})", false},
        {R"({"vcodec": "none", "acodec": null, "ext": "webm"})", false},
        {R"({"acodec": "opus", "ext": "webm"})", false},
        {R"({"ext": "mp4"})", false},
        {R"({"ext": "mp3", "height": 360})", false},
        {R"({"ext": "mp3", "width": 640})", false},
        {R"({"ext": "mp3", "acodec": "none"})", false},
        {R"({"vcodec": "avc1.4d400c", "ext": "m4a"})", false},
        {R"({})", false},
    };
    for (const Case& c : cases) {
        const std::string document =
            std::string(R"({"duration": 10, "formats": [)") + c.format + "]}";
        const std::vector<FormatItem> list = list_of(document.c_str());
        ASSERT_EQ(list.size(), c.row ? 1U : 0U) << c.format;
        if (c.row) {
            EXPECT_TRUE(list[0].audio_only) << c.format;
        }
    }
}

TEST(AudioRows, RankedByBitRateThenSizeThenDocumentOrder) {
    const std::vector<FormatItem> list = list_of(R"({"formats": [
        {"format_id": "a", "vcodec": "none", "acodec": "opus", "tbr": 100, "filesize": 10},
        {"format_id": "b", "vcodec": "none", "acodec": "opus", "tbr": 100, "filesize": 20},
        {"format_id": "c", "vcodec": "none", "acodec": "opus", "tbr": 100, "filesize": 20},
        {"format_id": "d", "vcodec": "none", "acodec": "opus", "tbr": 200},
        {"format_id": "e", "vcodec": "none", "acodec": "opus", "abr": 150},
        {"format_id": "f", "vcodec": "none", "acodec": "opus", "tbr": 150.5, "abr": 10},
        {"format_id": "g", "vcodec": "none", "acodec": "opus"}]})");
    EXPECT_EQ(ids(list), (QStringList{"d", "f", "e", "b", "c", "a", "g"}));
    EXPECT_EQ(list[1].tbr, 150.5);
    EXPECT_EQ(list[2].tbr, 150);
}

TEST(AudioRows, SizesFromFileSizeOrEitherBitRate) {
    struct Case {
        const char* format;
        double duration;
        qint64 size;
    };
    const Case cases[] = {
        {R"({"vcodec": "none", "acodec": "mp3", "abr": 128})", 10, 160000},
        {R"({"vcodec": "none", "acodec": "mp3", "tbr": 64, "abr": 128})", 10, 80000},
        {R"({"vcodec": "none", "acodec": "mp3", "filesize": 7, "abr": 128})", 10, 7},
        {R"({"vcodec": "none", "acodec": "mp3", "filesize_approx": 9.9, "abr": 128})", 10, 9},
        {R"({"vcodec": "none", "acodec": "mp3", "abr": 128})", 0, 0},
        {R"({"vcodec": "none", "acodec": "mp3", "abr": -128})", 10, 0},
        {R"({"ext": "mp3"})", 10, 0},
    };
    for (const Case& c : cases) {
        const std::string document =
            R"({"duration": )" + std::to_string(c.duration) + R"(, "formats": [)" + c.format + "]}";
        const std::vector<FormatItem> list = list_of(document.c_str());
        ASSERT_EQ(list.size(), 1U) << c.format;
        EXPECT_EQ(list[0].size, c.size) << c.format << " over " << c.duration;
    }
}

// A broken size fails the analysis only where the catalogue itself reads it.
TEST(AudioRows, BrokenSizeOfAFormatOnlyTheListReadsIsUnknown) {
    const char* codecless = R"({"formats": [
        {"format_id": "mp3", "ext": "mp3", "filesize": "big"},
        {"format_id": "v", "vcodec": "vp9", "height": 720, "filesize": 5}]})";
    EXPECT_EQ(prepare_formats(Json::parse(codecless), UNKNOWN).size(), 1U);
    const std::vector<FormatItem> list = list_of(codecless);
    ASSERT_EQ(ids(list), (QStringList{"v", "mp3"}));
    EXPECT_EQ(list[1].size, 0);
    EXPECT_THROW(list_of(R"({"formats": [
        {"format_id": "a", "vcodec": "none", "acodec": "opus", "filesize": "big"}]})"),
                 std::runtime_error);
}

TEST(AudioRows, AudioCodecFamilies) {
    struct Case {
        const char* acodec;
        const char* expected;
    };
    const Case cases[] = {
        {"mp4a.40.2", "AAC"}, {"mp4a.40.5", "AAC"},  {"MP4A.40.29", "AAC"},
        {"aac", "AAC"},       {"mp4a.40.34", "MP3"}, {"mp4a.6B", "MP3"},
        {"mp4a.69", "MP3"},   {"mp3", "MP3"},        {"opus", "Opus"},
        {"vorbis", "Vorbis"}, {"fLaC", "FLAC"},      {"alac", "ALAC"},
        {"ac-3", "AC-3"},     {"ac3", "AC-3"},       {"ec-3", "E-AC-3"},
        {"eac3", "E-AC-3"},   {"dtsc", "dtsc"},      {"pcm_s16le", "pcm_s16le"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(audio_codec_name(QString::fromUtf8(c.acodec)), QString::fromUtf8(c.expected))
            << c.acodec;
    EXPECT_EQ(audio_codec_name(QString()), u"Unknown");
    EXPECT_EQ(audio_codec_name(QString(), QStringLiteral("不明")), u"不明");
    // A codec-less format in a container named for no one codec has the fallback.
    const std::vector<FormatItem> list =
        list_of(R"({"formats": [{"format_id": "w", "ext": "wav"}, {"format_id": "o", "ext": "ogg"},
                                {"format_id": "f", "vcodec": "none", "ext": "flac"}]})",
                QStringLiteral("不明"));
    ASSERT_EQ(list.size(), 3U);
    EXPECT_EQ(list[0].codec, u"不明");
    EXPECT_EQ(list[1].codec, u"不明");
    EXPECT_EQ(list[2].codec, u"FLAC");
}
