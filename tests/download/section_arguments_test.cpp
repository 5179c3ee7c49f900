#include <gtest/gtest.h>
#include <limits>
#include <optional>

#include <QRegularExpression>

#include "download/download_command.h"
#include "download/section_arguments.h"
#include "engine/file_name.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INFINITE = std::numeric_limits<double>::infinity();

SaveChoices part(std::optional<double> start, std::optional<double> end) {
    SaveChoices choices;
    choices.clip_start = start;
    choices.clip_end = end;
    return choices;
}

QStringList clip(const char* range) {
    return {u"--download-sections"_s, QString::fromLatin1(range), u"--force-keyframes-at-cuts"_s,
            u"--downloader-args"_s,   u"ffmpeg_o:-c:a copy"_s,    u"--no-embed-chapters"_s};
}

// The bytes of the stem and of the chapter's title a chapter file's template gives, read back
// from it.
struct ChapterBudget {
    int stem = -1;
    int title = -1;
};

ChapterBudget chapter_budget(const QString& output_template) {
    static const QRegularExpression form(
        u"^chapter:%\\(tavrin_file_stem\\)\\.(\\d+)B - %\\(section_number\\)03d "
        u"%\\(section_title\\)\\.(\\d+)B\\.%\\(ext\\)s$"_s);
    const QRegularExpressionMatch match = form.match(output_template);
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt()};
}

} // namespace

// The times are the app's own text, to the millisecond; an open start is the video's start,
// an open end the engine's "inf"; a part that is no part gives no options at all.
TEST(SectionArguments, APartIsTheEnginesSectionOfTheAppsOwnTimes) {
    const struct {
        std::optional<double> start;
        std::optional<double> end;
        QStringList arguments;
    } cases[] = {
        {1.0, 3.0, clip("*1-3")},
        {80.0, 125.5, clip("*80-125.5")},
        {std::nullopt, 3.0, clip("*0-3")},
        {0.0, 3.0, clip("*0-3")},
        {10.0, std::nullopt, clip("*10-inf")},
        {1.5, std::nullopt, clip("*1.5-inf")},
        {80.12345, 125.0006, clip("*80.123-125.001")},
        {3599.999, 3600.0, clip("*3599.999-3600")},
        // The whole video.
        {std::nullopt, std::nullopt, {}},
        {0.0, std::nullopt, {}},
        {0.0002, std::nullopt, {}},
        // No part: the window refuses these before, and a list file's row cannot sneak them in.
        {3.0, 1.0, {}},
        {2.0, 2.0, {}},
        {1.0001, 1.0004, {}},
        {-1.0, 3.0, {}},
        {1.0, -3.0, {}},
        {NOT_A_NUMBER, 3.0, {}},
        {1.0, NOT_A_NUMBER, {}},
        {INFINITE, std::nullopt, {}},
        {1.0, INFINITE, {}},
        {1e300, std::nullopt, {}},
        {1.0, 1e300, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clip_arguments(part(c.start, c.end)), c.arguments)
            << c.start.value_or(-99) << " to " << c.end.value_or(-99);
}

TEST(SectionArguments, ChaptersAreLeftAloneKeptOrSplitIntoFilesOfTheirOwn) {
    SaveChoices choices;
    EXPECT_EQ(chapter_arguments(choices, u"/dl"_s), QStringList{});
    choices.chapters = ChapterWay::keep;
    EXPECT_EQ(chapter_arguments(choices, u"/dl"_s), QStringList{u"--embed-chapters"_s});
    choices.chapters = ChapterWay::split;
    const QStringList split = chapter_arguments(choices, u"/dl"_s);
    ASSERT_EQ(split.size(), 5) << split.join(u' ').toStdString();
    EXPECT_EQ(split[0], u"--split-chapters");
    EXPECT_EQ(split[1], u"-o");
    EXPECT_GT(chapter_budget(split[2]).stem, 0) << split[2].toStdString();
    EXPECT_EQ(split.mid(3), (QStringList{u"--postprocessor-args"_s,
                                         u"SplitChapters+ffmpeg_o:-map_chapters -1"_s}));
    // A part has none, whichever way is chosen; times that make no part leave the choice.
    for (const ChapterWay way : {ChapterWay::keep, ChapterWay::split}) {
        choices.chapters = way;
        choices.clip_end = 3.0;
        EXPECT_EQ(chapter_arguments(choices, u"/dl"_s), QStringList{});
        choices.clip_start = 5.0;
        EXPECT_FALSE(chapter_arguments(choices, u"/dl"_s).isEmpty());
        choices.clip_start.reset();
        choices.clip_end.reset();
    }
}

// The name of a chapter's file stays within the room a video's file has, even when each byte
// of its title becomes three as the engine makes it safe (":" becomes "："), with a number of
// four digits and the longest extension; in a short folder the video's name keeps a good part
// of its room.
TEST(SectionArguments, AChaptersFileNameFitsTheRoomOfTheVideosName) {
    SaveChoices choices;
    choices.chapters = ChapterWay::split;
    const QString folders[] = {u"/dl"_s, u"/"_s + u"folder/"_s.repeated(200),
                               u"/"_s + u"f/"_s.repeated(2000)};
    for (const QString& dest : folders) {
        const ChapterBudget budget = chapter_budget(chapter_arguments(choices, dest).value(2));
        ASSERT_GT(budget.stem, 0) << dest.toStdString();
        const int room = file_stem_budget(dest) + FILE_NAME_SUFFIX_ROOM;
        // " - 1000 " and ".webm".
        const int longest = budget.stem + 8 + 3 * budget.title + 5;
        if (file_stem_budget(dest) > MINIMUM_FILE_STEM_BUDGET) {
            EXPECT_LE(longest, room) << dest.toStdString();
        }
        EXPECT_GE(budget.stem, MINIMUM_FILE_STEM_BUDGET) << dest.toStdString();
        EXPECT_GE(budget.title, 45) << dest.toStdString();
    }
    const ChapterBudget short_folder =
        chapter_budget(chapter_arguments(choices, u"/dl"_s).value(2));
    EXPECT_GE(short_folder.stem, file_stem_budget(u"/dl"_s) / 2);
}

// Default choices add nothing (the other tests here pin that command line); chosen ones come
// after every option of the download's own, the URL still last behind the marker.
TEST(SectionArguments, ChosenSectionsComeJustBeforeTheUrl) {
    DownloadRequest request{u"-U"_s, u"/dl"_s, {}, false, false};
    request.format.format_id = u"18"_s;
    const QStringList plain = download_command({u"/app/tools/yt-dlp"_s}, request);
    const QStringList before_the_url = plain.first(plain.size() - 2);
    const QStringList the_url{u"--"_s, u"-U"_s};
    request.choices = part(1.0, 3.0);
    EXPECT_EQ(download_command({u"/app/tools/yt-dlp"_s}, request),
              before_the_url + clip("*1-3") + the_url);
    request.choices = {};
    request.choices.chapters = ChapterWay::keep;
    EXPECT_EQ(download_command({u"/app/tools/yt-dlp"_s}, request),
              before_the_url + QStringList{u"--embed-chapters"_s} + the_url);
}
