#include <gtest/gtest.h>
#include <stdexcept>

#include "analysis/format_catalogue.h"
#include "support/qt_printers.h"
#include "worked_example.h"

namespace {

using Json = nlohmann::ordered_json;

const QString UNKNOWN = QStringLiteral("不明");

std::vector<FormatItem> catalogue_of(const char* document) {
    return prepare_formats(Json::parse(document), UNKNOWN);
}

QStringList ids(const std::vector<FormatItem>& catalogue) {
    QStringList result;
    for (const FormatItem& item : catalogue)
        result.append(item.format_id);
    return result;
}

} // namespace

TEST(FormatCatalogue, WorkedExample) {
    struct Row {
        const char* format_id;
        qint64 height;
        qint64 fps;
        const char* codec;
        const char* dynamic_range;
        const char* ext;
        qint64 size;
        double tbr;
    };
    const Row expected[] = {
        {"337", 2160, 60, "VP9", "HDR10", "webm", 903461093, 30000},
        {"315", 2160, 60, "VP9", "SDR", "webm", 703461093, 25000},
        {"248", 1080, 30, "VP9", "SDR", "webm", 43461093, 1800},
        {"270", 1080, 30, "H.264", "SDR", "mp4", 69867343, 2500},
        {"399", 1080, 30, "AV1", "SDR", "mp4", 33461093, 1500},
        {"18", 360, 30, "H.264", "SDR", "mp4", 13281250, 500},
        {"278", 144, 30, "VP9", "SDR", "webm", 4761093, 60},
        {"160", 144, 30, "H.264", "SDR", "mp4", 4961093, 70},
    };
    const std::vector<FormatItem> catalogue = catalogue_of(WORKED_EXAMPLE);
    ASSERT_EQ(catalogue.size(), std::size(expected));
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const FormatItem& item = catalogue[i];
        const Row& row = expected[i];
        SCOPED_TRACE(row.format_id);
        EXPECT_EQ(item.format_id, QString::fromUtf8(row.format_id));
        EXPECT_EQ(item.height, row.height);
        EXPECT_EQ(item.fps, row.fps);
        EXPECT_EQ(item.codec, QString::fromUtf8(row.codec));
        EXPECT_EQ(item.dynamic_range, QString::fromUtf8(row.dynamic_range));
        EXPECT_EQ(item.ext, QString::fromUtf8(row.ext));
        EXPECT_EQ(item.size, row.size);
        EXPECT_EQ(item.tbr, row.tbr);
    }
    // The members the list and the download read besides the ranked ones.
    EXPECT_EQ(catalogue[0].vcodec, QStringLiteral("vp09.02.51.10.01.09.16.09.00"));
    EXPECT_EQ(catalogue[0].width, 3840);
    EXPECT_EQ(catalogue[0].acodec, QStringLiteral("none"));
    EXPECT_EQ(catalogue[5].acodec, QStringLiteral("mp4a.40.2"));
}

TEST(FormatCatalogue, CodecFamilies) {
    struct Case {
        const char* vcodec;
        const char* expected;
    };
    const Case cases[] = {
        {"vp09.00.40.08", "VP9"},
        {"VP9", "VP9"},
        {"av01.0.08M.08", "AV1"},
        {"AV1", "AV1"},
        {"avc1.640028", "H.264"},
        {"H264", "H.264"},
        {"x-h264-main", "H.264"},
        {"hvc1.2.4.L153", "HEVC"},
        {"hev1.1.6.L93.B0", "HEVC"},
        {"dvh1-HEVC", "HEVC"},
        {"avc3.640028", "avc3.640028"},
        {"h265", "h265"},
        {"vp8", "vp8"},
        {"Theora", "Theora"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codec_name(QString::fromUtf8(c.vcodec)), QString::fromUtf8(c.expected))
            << c.vcodec;
    EXPECT_EQ(codec_name(QString()), QStringLiteral("Unknown"));
    EXPECT_EQ(codec_name(QString(), UNKNOWN), UNKNOWN);
}

TEST(FormatCatalogue, SizeEstimate) {
    struct Case {
        const char* format;
        double duration;
        qint64 expected;
    };
    const Case cases[] = {
        {R"({"tbr": 130.3})", 212.5, 3461093},
        {R"({"tbr": 500})", 212.5, 13281250},
        {R"({"tbr": 500})", 0, 0},
        {R"({"tbr": 0, "filesize": null})", 212.5, 0},
        {R"({})", 212.5, 0},
        {R"({"filesize": 1288000, "tbr": 48.8})", 212.5, 1288000},
        {R"({"filesize": 0, "filesize_approx": 777, "tbr": 500})", 212.5, 777},
        {R"({"filesize": null, "filesize_approx": 777.9})", 212.5, 777},
        {R"({"filesize": "", "filesize_approx": 0, "tbr": 500})", 212.5, 13281250},
        {R"({"filesize": "123"})", 0, 123},
        {R"({"filesize": 5, "filesize_approx": "not looked at"})", 0, 5},
        {R"({"tbr": "500"})", 212.5, 0},
        // Numbers too large for a size: the size is unknown, whatever else the format gives.
        {R"({"filesize": 1e300, "tbr": 500})", 212.5, 0},
        {R"({"filesize": 1180591620717411303424})", 212.5, 0},
        {R"({"filesize": -1180591620717411303424})", 212.5, 0},
        {R"({"filesize": 9223372036854775808})", 0, 0},
        {R"({"filesize": 9223372036854775807})", 0, 9223372036854775807},
        {R"({"filesize": " 1180591620717411303424 "})", 0, 0},
        {R"({"filesize_approx": 1e20})", 0, 0},
        {R"({"tbr": 500})", 1e300, 0},
        {R"({"tbr": 1e300})", 212.5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_size(Json::parse(c.format), c.duration), c.expected) << c.format;
}

TEST(FormatCatalogue, SizeThatIsNoWholeNumberFailsTheBuild) {
    for (const char* format :
         {R"({"filesize": "abc"})", R"({"filesize": "12.5"})", R"({"filesize_approx": "x"})",
          R"({"filesize": [1]})", R"({"filesize": "1e300"})"})
        EXPECT_THROW(format_size(Json::parse(format), 10), std::runtime_error) << format;
    EXPECT_THROW(catalogue_of(R"({"formats": [
        {"format_id": "a", "vcodec": "none", "acodec": "opus", "filesize": "big"}]})"),
                 std::runtime_error);
}

TEST(FormatCatalogue, FrameRatesRoundHalfToEven) {
    struct Case {
        const char* fps;
        qint64 expected;
    };
    const Case cases[] = {{"23.976", 24}, {"59.94", 60}, {"12.5", 12}, {"13.5", 14}, {"0.5", 0},
                          {"29.97", 30},  {"25", 25},    {"0", 0},     {"null", 0}};
    for (const Case& c : cases) {
        const std::string document = std::string(R"({"formats": [{"format_id": "v", "vcodec":
            "vp9", "height": 720, "fps": )") +
                                     c.fps + "}]}";
        const std::vector<FormatItem> catalogue = catalogue_of(document.c_str());
        ASSERT_EQ(catalogue.size(), 1U) << c.fps;
        EXPECT_EQ(catalogue[0].fps, c.expected) << c.fps;
    }
}

TEST(FormatCatalogue, NoFramesPerSecondGroupsWithMissingFrameRate) {
    const auto catalogue = catalogue_of(R"({"formats": [
        {"format_id": "a", "vcodec": "vp9", "height": 720, "fps": 0, "tbr": 100},
        {"format_id": "b", "vcodec": "vp9", "height": 720, "tbr": 200},
        {"format_id": "c", "vcodec": "vp9", "height": 720, "fps": null, "tbr": 150}]})");
    EXPECT_EQ(ids(catalogue), QStringList{QStringLiteral("b")});
}

TEST(FormatCatalogue, EmptyCatalogues) {
    for (const char* document :
         {R"({})", R"({"formats": null})", R"({"formats": []})",
          R"({"duration": 10, "formats": [
              {"format_id": "a", "vcodec": "none", "acodec": "opus", "tbr": 100},
              {"format_id": "b", "vcodec": "none", "acodec": "none", "height": 45}]})",
          R"({"formats": [{"format_id": "c", "acodec": "mp4a", "height": 720}]})",
          R"({"formats": [{"format_id": "d", "vcodec": "", "height": 720}]})",
          R"({"formats": [{"format_id": "e", "vcodec": "vp9", "height": 0}]})",
          R"({"formats": [{"format_id": "f", "vcodec": "vp9", "height": null}]})"})
        EXPECT_TRUE(catalogue_of(document).empty()) << document;
}

TEST(FormatCatalogue, EqualBitRatesKeepTheLargerEstimateThenTheEarlier) {
    struct Case {
        const char* document;
        const char* winner;
    };
    const Case cases[] = {
        {R"({"formats": [
            {"format_id": "small", "vcodec": "vp9", "acodec": "opus", "height": 720,
             "tbr": 900, "filesize": 100},
            {"format_id": "large", "vcodec": "vp9", "acodec": "opus", "height": 720,
             "tbr": 900, "filesize": 200},
            {"format_id": "later", "vcodec": "vp9", "acodec": "opus", "height": 720,
             "tbr": 900, "filesize": 200}]})",
         "large"},
        {R"({"formats": [
            {"format_id": "first", "vcodec": "vp9", "height": 720, "tbr": 900},
            {"format_id": "second", "vcodec": "vp9", "height": 720, "tbr": 900}]})",
         "first"},
        {R"({"formats": [
            {"format_id": "big", "vcodec": "vp9", "height": 720, "tbr": 800, "filesize": 9000},
            {"format_id": "fast", "vcodec": "vp9", "height": 720, "tbr": 801, "filesize": 1}]})",
         "fast"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(catalogue_of(c.document)), QStringList{QString::fromUtf8(c.winner)})
            << c.winner;
}

TEST(FormatCatalogue, RankingTiesKeepDocumentOrder) {
    const char* h264 = R"({"format_id": "h264", "vcodec": "avc1.640028", "height": 1080,
                           "fps": 30, "ext": "mp4", "tbr": 1500})";
    const char* av1 = R"({"format_id": "av1", "vcodec": "av01.0.08M.08", "height": 1080,
                          "fps": 30, "ext": "mp4", "tbr": 1500})";
    const auto document = [](const char* first, const char* second) -> std::string {
        return std::string(R"({"formats": [)") + first + "," + second + "]}";
    };
    EXPECT_EQ(ids(catalogue_of(document(h264, av1).c_str())),
              (QStringList{QStringLiteral("h264"), QStringLiteral("av1")}));
    EXPECT_EQ(ids(catalogue_of(document(av1, h264).c_str())),
              (QStringList{QStringLiteral("av1"), QStringLiteral("h264")}));
}

TEST(FormatCatalogue, AudioIsAddedOnlyToStreamsWithoutItsOwn) {
    const auto catalogue = catalogue_of(R"({"duration": 10, "formats": [
        {"format_id": "aud", "vcodec": "none", "acodec": "", "filesize": 1000},
        {"format_id": "aud-small", "vcodec": "none", "acodec": "opus", "filesize": 10},
        {"format_id": "no-vcodec", "acodec": "opus", "filesize": 999999},
        {"format_id": "empty-acodec", "vcodec": "vp9", "acodec": "", "height": 1440,
         "filesize": 5},
        {"format_id": "none-acodec", "vcodec": "vp9", "acodec": "none", "height": 1080,
         "filesize": 5},
        {"format_id": "no-acodec", "vcodec": "vp9", "height": 720, "filesize": 5},
        {"format_id": "null-acodec", "vcodec": "vp9", "acodec": null, "height": 480,
         "filesize": 5},
        {"format_id": "with-audio", "vcodec": "vp9", "acodec": "opus", "height": 360,
         "filesize": 5},
        {"format_id": "unsized", "vcodec": "vp9", "acodec": "none", "height": 240},
        {"format_id": "rate-only", "vcodec": "vp9", "acodec": "none", "height": 144,
         "tbr": 8}]})");
    struct Row {
        const char* format_id;
        qint64 size;
        bool has_acodec;
    };
    const Row expected[] = {{"empty-acodec", 5, true},  {"none-acodec", 1005, true},
                            {"no-acodec", 1005, false}, {"null-acodec", 1005, false},
                            {"with-audio", 5, true},    {"unsized", 0, true},
                            {"rate-only", 11000, true}};
    ASSERT_EQ(catalogue.size(), std::size(expected));
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(catalogue[i].format_id, QString::fromUtf8(expected[i].format_id));
        EXPECT_EQ(catalogue[i].size, expected[i].size) << expected[i].format_id;
        EXPECT_EQ(catalogue[i].acodec.has_value(), expected[i].has_acodec) << expected[i].format_id;
    }
    EXPECT_EQ(catalogue[0].acodec, QString());
}

TEST(FormatCatalogue, WithoutDurationOnlyFileSizesEstimate) {
    const auto catalogue = catalogue_of(R"({"duration": null, "formats": [
        {"format_id": "aud", "vcodec": "none", "acodec": "opus", "tbr": 128},
        {"format_id": "rate", "vcodec": "vp9", "acodec": "none", "height": 720, "tbr": 900},
        {"format_id": "file", "vcodec": "vp9", "acodec": "none", "height": 480,
         "filesize": 70}]})");
    ASSERT_EQ(catalogue.size(), 2U);
    EXPECT_EQ(catalogue[0].size, 0);
    EXPECT_EQ(catalogue[1].size, 70);
}

TEST(FormatCatalogue, MembersTakenAsTheEngineGivesThem) {
    const auto catalogue = catalogue_of(R"({"formats": [
        {"format_id": 18, "vcodec": "avc1", "height": 720.9, "width": 1280, "ext": "mp4"},
        {"format_id": "w-missing", "vcodec": "avc1", "height": 480, "ext": null},
        {"format_id": "w-null", "vcodec": "avc1", "height": 360, "width": null, "ext": "",
         "dynamic_range": ""},
        {"format_id": "w-zero", "vcodec": "avc1", "height": 240, "width": 0,
         "dynamic_range": null}]})");
    ASSERT_EQ(catalogue.size(), 4U);
    EXPECT_EQ(catalogue[0].format_id, QStringLiteral("18"));
    EXPECT_EQ(catalogue[0].height, 720);
    EXPECT_EQ(catalogue[0].width, 1280);
    EXPECT_EQ(catalogue[1].format_id, QStringLiteral("w-missing"));
    EXPECT_EQ(catalogue[1].width, std::nullopt);
    EXPECT_EQ(catalogue[2].width, std::nullopt);
    EXPECT_EQ(catalogue[3].width, 0);
    for (const FormatItem& item : catalogue)
        EXPECT_EQ(item.dynamic_range, QStringLiteral("SDR")) << item.format_id.toStdString();
    EXPECT_EQ(catalogue[1].ext, QString());
    EXPECT_EQ(catalogue[2].ext, QString());
    EXPECT_EQ(catalogue[0].tbr, 0.0);
}

TEST(FormatCatalogue, UnexpectedTypesCountAsMissing) {
    for (const char* document :
         {R"([1, 2])", R"("text")", R"({"formats": {"a": 1}})", R"({"formats": [1, "x", null]})",
          R"({"formats": [{"vcodec": 5, "height": 720}]})",
          R"({"formats": [{"vcodec": "vp9", "height": "720"}]})"})
        EXPECT_TRUE(catalogue_of(document).empty()) << document;

    const auto catalogue = catalogue_of(R"({"duration": "long", "formats": [
        {"vcodec": "vp9", "acodec": 3, "height": 720, "width": "wide", "fps": "fast",
         "tbr": "high", "ext": 4, "dynamic_range": true}]})");
    ASSERT_EQ(catalogue.size(), 1U);
    const FormatItem& item = catalogue[0];
    EXPECT_EQ(item.format_id, QString());
    EXPECT_EQ(item.acodec, std::nullopt);
    EXPECT_EQ(item.width, std::nullopt);
    EXPECT_EQ(item.fps, 0);
    EXPECT_EQ(item.tbr, 0.0);
    EXPECT_EQ(item.ext, QString());
    EXPECT_EQ(item.dynamic_range, QStringLiteral("SDR"));
    EXPECT_EQ(item.size, 0);
}
