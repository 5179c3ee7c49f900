#include <gtest/gtest.h>

#include "download/progress_line.h"
#include "support/qt_printers.h"

TEST(ProgressLine, PercentOfDownloadLines) {
    struct Case {
        const char* line;
        std::optional<double> percent;
    };
    const Case cases[] = {
        {"[download]  45.3% of ~ 10.00MiB at  1.00MiB/s ETA 00:05", 45.3},
        {"[download]   7% of 3MiB", 7.0},
        {"[download] 100% of    4.47MiB in 00:00:01", 100.0},
        {"[download] 12.5.6% odd", 5.6},
        {"[download] Destination: 50% off.mp4", 50.0},
        {"frame=  100 50%", std::nullopt},
        {"[download] Destination: clip.mp4", std::nullopt},
        {"[download] about %", std::nullopt},
        {"[download] .5% x", 5.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progress_percent(QString::fromUtf8(c.line)), c.percent) << c.line;
}

TEST(ProgressLine, PhasesFirstHitWins) {
    struct Case {
        const char* line;
        std::optional<QString> key;
    };
    const Case cases[] = {
        {"[Merger] Merging formats into \"clip.mp4\"", QStringLiteral("merging")},
        {"[merger] embedding thumbnail too", QStringLiteral("merging")},
        {"[EmbedThumbnail] ffmpeg: Embedding thumbnail in \"clip.mp4\"",
         QStringLiteral("embedding")},
        {"[VideoRemuxer] Remuxing video from webm to mp4", QStringLiteral("remux")},
        {"[download] 100% merging formats", QStringLiteral("merging")},
        {"[download]  50.0% of 1MiB", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(phase_key(QString::fromUtf8(c.line)), c.key) << c.line;
}

TEST(ProgressLine, TrailingWhiteSpaceGoes) {
    EXPECT_EQ(without_trailing_space(QStringLiteral("  line \t\u3000\u00a0\r")), u"  line");
    EXPECT_EQ(without_trailing_space(QStringLiteral(" \t")), u"");
}
