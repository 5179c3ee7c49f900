#include <gtest/gtest.h>

#include "analysis/format_catalogue.h"
#include "analysis/format_rows.h"
#include "support/qt_printers.h"
#include "worked_example.h"

namespace {

const QString UNKNOWN = QStringLiteral("不明");
const QString AUDIO_ONLY = QStringLiteral("音声のみ");

FormatItem item(const char* codec, qint64 height) {
    FormatItem result;
    result.codec = QString::fromUtf8(codec);
    result.height = height;
    return result;
}

} // namespace

TEST(FormatRows, WorkedExampleAsListed) {
    const std::vector<FormatItem> catalogue =
        prepare_formats(nlohmann::ordered_json::parse(WORKED_EXAMPLE), UNKNOWN);
    const QStringList expected[] = {
        {"3840×2160", "60", "VP9 / HDR10", "webm", "861.6 MB", "337"},
        {"3840×2160", "60", "VP9", "webm", "670.9 MB", "315"},
        {"1920×1080", "30", "VP9", "webm", "41.4 MB", "248"},
        {"1920×1080", "30", "H.264", "mp4", "66.6 MB", "270"},
        {"1920×1080", "30", "AV1", "mp4", "31.9 MB", "399"},
        {"640×360", "30", "H.264", "mp4", "12.7 MB", "18"},
        {"256×144", "30", "VP9", "webm", "4.5 MB", "278"},
        {"256×144", "30", "H.264", "mp4", "4.7 MB", "160"},
    };
    ASSERT_EQ(catalogue.size(), std::size(expected));
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(row_identifier(i), QStringLiteral("fmt%1").arg(i));
        EXPECT_EQ(format_row_texts(catalogue[i], UNKNOWN, AUDIO_ONLY), expected[i]) << i;
    }
    EXPECT_EQ(preferred_row(catalogue), 2U);
}

TEST(FormatRows, TextsOfUnusualItems) {
    struct Case {
        std::optional<qint64> width;
        qint64 fps;
        const char* dynamic_range;
        qint64 size;
        QStringList expected;
    };
    const Case cases[] = {
        {std::nullopt, 30, "SDR", 1024, {"720p", "30", "VP9", "webm", "1.0 KB", "id"}},
        {0, 0, "SDR", 1, {"720p", "-", "VP9", "webm", "1.0 B", "id"}},
        {1280, 24, "", 0, {"1280×720", "24", "VP9", "webm", "不明", "id"}},
        {1280, 60, "HLG", 1536, {"1280×720", "60", "VP9 / HLG", "webm", "1.5 KB", "id"}},
    };
    for (const Case& c : cases) {
        FormatItem row = item("VP9", 720);
        row.format_id = QStringLiteral("id");
        row.ext = QStringLiteral("webm");
        row.width = c.width;
        row.fps = c.fps;
        row.dynamic_range = QString::fromUtf8(c.dynamic_range);
        row.size = c.size;
        EXPECT_EQ(format_row_texts(row, UNKNOWN, AUDIO_ONLY), c.expected)
            << c.expected.join(u' ').toStdString();
    }
}

TEST(FormatRows, AudioRowTexts) {
    struct Case {
        double tbr;
        qint64 size;
        QStringList expected;
    };
    const Case cases[] = {
        {129.5, 3885312, {"音声のみ", "-", "AAC / 130 kbps", "m4a", "3.7 MB", "140"}},
        {0, 0, {"音声のみ", "-", "AAC", "m4a", "不明", "140"}},
        {0.4, 1, {"音声のみ", "-", "AAC", "m4a", "1.0 B", "140"}},
        {1e300, 1, {"音声のみ", "-", "AAC", "m4a", "1.0 B", "140"}},
    };
    for (const Case& c : cases) {
        FormatItem row;
        row.audio_only = true;
        row.format_id = QStringLiteral("140");
        row.codec = QStringLiteral("AAC");
        row.ext = QStringLiteral("m4a");
        row.tbr = c.tbr;
        row.size = c.size;
        // A video row's members that an audio row never shows.
        row.width = 1280;
        row.fps = 30;
        row.dynamic_range = QStringLiteral("HDR10");
        EXPECT_EQ(format_row_texts(row, UNKNOWN, AUDIO_ONLY), c.expected) << c.tbr;
    }
}

TEST(FormatRows, AnalysisSummaryCountsVideoRowsWheneverThereAreAny) {
    const auto rows = [](std::size_t video, std::size_t audio) {
        std::vector<FormatItem> list(video + audio);
        for (std::size_t i = video; i < list.size(); ++i)
            list[i].audio_only = true;
        return list;
    };
    struct Case {
        std::size_t video;
        std::size_t audio;
        const char* key;
        std::size_t count;
    };
    const Case cases[] = {
        {0, 0, "analysis_done", 0},       {4, 0, "analysis_done", 4},
        {4, 1, "analysis_done", 4},       {1, 6, "analysis_done", 1},
        {0, 1, "analysis_done_audio", 1}, {0, 3, "analysis_done_audio", 3},
    };
    for (const Case& c : cases) {
        const AnalysisSummary summary = analysis_summary(rows(c.video, c.audio));
        EXPECT_EQ(summary.key, QString::fromLatin1(c.key)) << c.video << '+' << c.audio;
        EXPECT_EQ(summary.count, c.count) << c.video << '+' << c.audio;
    }
}

TEST(FormatRows, PreferredRow) {
    struct Case {
        std::vector<FormatItem> catalogue;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{item("AV1", 2160), item("VP9", 2160), item("H.264", 1080)}, 0},
        {{item("VP9", 1440), item("VP9", 1080), item("VP9", 720)}, 1},
        {{item("H.264", 1080), item("VP9", 720)}, 1},
        {{item("vp9", 720), item("AV1", 480)}, 0},
        {{item("H.264", 480)}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(preferred_row(c.catalogue), c.expected) << c.catalogue.size();
}

TEST(FormatRows, HumanSize) {
    struct Case {
        double n;
        const char* expected;
    };
    const Case cases[] = {
        {0, "fallback"},
        {1, "1.0 B"},
        {1023, "1023.0 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {123456789, "117.7 MB"},
        {5.0 * 1024 * 1024 * 1024 * 1024 * 1024, "5120.0 TB"},
        {1280, "1.2 KB"},
        {1792, "1.8 KB"},
        {0.25, "0.2 B"},
        {3.0 * 1024 * 1024 * 1024, "3.0 GB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(human_size(c.n, QStringLiteral("fallback")), QString::fromUtf8(c.expected))
            << c.n;
    EXPECT_EQ(human_size(0), QStringLiteral("Unknown"));
}
