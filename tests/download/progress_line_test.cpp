#include <gtest/gtest.h>
#include <random>

#include <QRegularExpression>

#include "download/progress_line.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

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

TEST(ProgressLine, SpeedAndTimeLeftAsTheEngineWritesThem) {
    struct Case {
        const char* line;
        double percent;
        const char* speed;
        const char* eta;
    };
    const Case cases[] = {
        {"[download]  45.3% of   10.00MiB at    1.20MiB/s ETA 00:05", 45.3, "1.20MiB/s", "00:05"},
        {"[download]   0.0% of ~  1.00GiB at  Unknown B/s ETA Unknown (frag 0/9)", 0.0, "", ""},
        {"[download] 100% of   10.00MiB in 00:00:02 at 4.87MiB/s", 100.0, "4.87MiB/s", ""},
        {"[download]  12.0%", 12.0, "", ""},
    };
    for (const Case& c : cases) {
        const std::optional<RowProgress> progress = row_progress(QString::fromLatin1(c.line));
        ASSERT_TRUE(progress) << c.line;
        EXPECT_DOUBLE_EQ(progress->percent, c.percent) << c.line;
        EXPECT_EQ(progress->speed, QString::fromLatin1(c.speed)) << c.line;
        EXPECT_EQ(progress->eta, QString::fromLatin1(c.eta)) << c.line;
    }
    EXPECT_FALSE(row_progress(QStringLiteral("[Merger] Merging formats into \"a.mp4\"")));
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

// A run that saves the sound alone has the audio extraction as a phase of its own, after the
// others; to any other run the line announces nothing.
TEST(ProgressLine, AudioExtractionIsAPhaseOfAudioRunsOnly) {
    struct Case {
        const char* line;
        std::optional<QString> audio_key;
    };
    const Case cases[] = {
        {"[ExtractAudio] Destination: song.m4a", QStringLiteral("extracting")},
        {"[ExtractAudio] Not converting audio song.m4a; file is already in target format m4a",
         QStringLiteral("extracting")},
        {"[extractaudio] destination: x", QStringLiteral("extracting")},
        {"[EmbedThumbnail] ffmpeg: Adding thumbnail to \"[ExtractAudio] x.m4a\"",
         QStringLiteral("extracting")},
        {"[EmbedThumbnail] ffmpeg: Embedding thumbnail in \"[ExtractAudio].m4a\"",
         QStringLiteral("embedding")},
        {"[download] Destination: ExtractAudio.webm", std::nullopt},
        {"[Metadata] Adding metadata to \"song.m4a\"", std::nullopt},
        {"[download]  50.0% of 1MiB", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(audio_phase_key(line), c.audio_key) << c.line;
        if (c.audio_key == QStringLiteral("extracting")) {
            EXPECT_EQ(phase_key(line), std::nullopt) << c.line;
        }
    }
}

TEST(ProgressLine, TrailingWhiteSpaceGoes) {
    EXPECT_EQ(without_trailing_space(QStringLiteral("  line \t\u3000\u00a0\r")), u"  line");
    EXPECT_EQ(without_trailing_space(QStringLiteral(" \t")), u"");
}

namespace {

// Random lines over an alphabet that makes numbers, points, percent signs, the phase
// phrases and letters whose lower case is special collide as often as possible.
QString random_line(std::mt19937& random) {
    static const QStringList pieces{u"0"_s,
                                    u"1"_s,
                                    u"9"_s,
                                    u"."_s,
                                    u"%"_s,
                                    u" "_s,
                                    u"[download]"_s,
                                    u"Merg"_s,
                                    u"ER"_s,
                                    u"merging formats"_s,
                                    u"MERGER"_s,
                                    u"Embedding Thumbnail"_s,
                                    u"REMUXING VIDEO"_s,
                                    u"ing"_s,
                                    u"\u0130"_s,
                                    u"\u212A"_s,
                                    u"\u017F"_s,
                                    u"\uFF2D"_s,
                                    u"\u00C9"_s,
                                    u"x"_s};
    QString line;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i)
        line += pieces[static_cast<qsizetype>(random() % static_cast<unsigned>(pieces.size()))];
    return line;
}

} // namespace

// The scan gives what the pattern it replaced gave, value for value.
TEST(ProgressLine, PercentAgreesWithThePattern) {
    static const QRegularExpression number(QStringLiteral("([0-9]+(?:\\.[0-9]+)?)%"));
    const auto by_pattern = [](const QString& line) -> std::optional<double> {
        if (!line.contains(u"[download]") || !line.contains(u'%'))
            return std::nullopt;
        const QRegularExpressionMatch match = number.match(line);
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toDouble();
    };
    std::mt19937 random(20240102);
    for (int i = 0; i < 50000; ++i) {
        const QString line = u"[download] "_s + random_line(random);
        ASSERT_EQ(progress_percent(line), by_pattern(line)) << line.toStdString();
    }
    const QString long_number = u"[download] "_s + QString(400, u'7') + u".25%"_s;
    EXPECT_EQ(progress_percent(long_number), by_pattern(long_number));
}

// Comparing ASCII lines without case gives what lower-casing them first gave, and other
// lines are still lower-cased first.
TEST(ProgressLine, PhaseAgreesWithLowerCasingFirst) {
    const auto by_lowering = [](const QString& line) -> std::optional<QString> {
        const QString lowered = line.toLower();
        if (lowered.contains(u"merging formats") || lowered.contains(u"merger"))
            return QStringLiteral("merging");
        if (lowered.contains(u"embedding thumbnail"))
            return QStringLiteral("embedding");
        if (lowered.contains(u"remuxing video"))
            return QStringLiteral("remux");
        return std::nullopt;
    };
    std::mt19937 random(7);
    for (int i = 0; i < 50000; ++i) {
        const QString line = random_line(random);
        ASSERT_EQ(phase_key(line), by_lowering(line)) << line.toStdString();
    }
}

// The engine's words when --no-overwrites finds the file it was to write.
TEST(ProgressLine, AnExistingFileKeptByTheEngine) {
    EXPECT_TRUE(reports_existing_file(u"[download] Clip 日本語.mp4 has already been downloaded"_s));
    EXPECT_TRUE(reports_existing_file(u"[download] The file has already been downloaded"_s));
    EXPECT_FALSE(
        reports_existing_file(u"[download] Destination: has already been downloaded.mp4"_s));
    EXPECT_FALSE(reports_existing_file(u"[info] x has already been downloaded"_s));
    EXPECT_FALSE(reports_existing_file(u"[download]  45.3% of 1MiB"_s));
}
