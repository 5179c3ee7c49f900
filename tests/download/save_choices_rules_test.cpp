/*
 * Pins the rules behind the choices for saving a video, mostly as tables of inputs and expected
 * results run through plain functions, with no window or file involved. Clip times come first,
 * read from text and written back, since the later messages and summaries show times in that
 * written form. The checks on a part build on them: first with ready numbers, then with text as
 * typed into two fields. The rest covers the video's duration, the accepted categories and bit
 * rates, and the one-line summary. Messages and summaries are compared whole, so a change of
 * wording in the code needs the same change here.
 */
#include <gtest/gtest.h>

#include "download/clip_time.h"
#include "download/save_choices_rules.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

// A bare number counts seconds and may go up to 1000000, but with colons the fields after the
// first need two digits and stay below 60. Minutes that lead are held below 60 too: "60:00" is
// refused, while "100:59:59" is read as 100 * 3600 + 59 * 60 + 59 = 363599. Reading rounds to the
// millisecond, so "1.2345" gives 1.235 and "0.0004" gives 0.
TEST(ClipTime, ReadsTheThreeFormsAndRefusesTheRest) {
    const struct {
        const char* text;
        // No value means the text must be refused, which differs from 0.0, the valid reading of
        // "0".
        std::optional<double> seconds;
    } cases[] = {
        {"75", 75.0},
        {"75.5", 75.5},
        {"0", 0.0},
        {"  90 ", 90.0},
        {"1:20", 80.0},
        {"01:20", 80.0},
        {"1:20.25", 80.25},
        {"0:01:05", 65.0},
        {"2:00:00", 7200.0},
        {"100:59:59", 363599.0},
        {"0.0004", 0.0},
        {"1.2345", 1.235},
        // Full-width digits and colon, as a Japanese input method types them.
        {"１：２０", 80.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-5", std::nullopt},
        {"-0:05", std::nullopt},
        {"abc", std::nullopt},
        {"1m20s", std::nullopt},
        {"1:60", std::nullopt},
        {"60:00", std::nullopt},
        {"1:60:00", std::nullopt},
        {"1:00:60", std::nullopt},
        {"1:5", std::nullopt},
        {"1:2:03", std::nullopt},
        {"1::20", std::nullopt},
        {":20", std::nullopt},
        {"1:20:", std::nullopt},
        {"1:00:00:00", std::nullopt},
        {"5.", std::nullopt},
        {".5", std::nullopt},
        {"1,5", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"+5", std::nullopt},
        // Arabic-Indic digits are digits, but not these.
        {"٧٥", std::nullopt},
        {"1000000", 1000000.0},
        {"1000000.5", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> read = parse_clip_time(QString::fromUtf8(c.text));
        EXPECT_EQ(read.has_value(), c.seconds.has_value()) << c.text;
        // EXPECT_EQ lets the loop go on after a mismatch, so both values must be present before
        // either is dereferenced.
        if (read && c.seconds) {
            EXPECT_DOUBLE_EQ(*read, *c.seconds) << c.text;
        }
    }
}

TEST(ClipTime, WritesWhatItReadsBack) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "0:00"},           {5.0, "0:05"},       {80.0, "1:20"},      {80.5, "1:20.5"},
        {65.125, "1:05.125"},    {3599.0, "59:59"},   {3600.0, "1:00:00"}, {3725.05, "1:02:05.05"},
        {363599.0, "100:59:59"}, {0.001, "0:00.001"}, {59.9996, "1:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clip_time_text(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
        const std::optional<double> back = parse_clip_time(clip_time_text(c.seconds));
        // ASSERT ends the test here because the next line dereferences the value.
        ASSERT_TRUE(back) << c.text;
        // Half a millisecond is the most that rounding can shift a time: 59.9996 comes back as
        // 60.0, which is 0.0004 away.
        EXPECT_NEAR(*back, c.seconds, 0.0005) << c.text;
    }
}

// The two limits differ: an end equal to the duration is accepted, a start equal to it is not,
// since nothing would be left to save. Equal start and end are refused as well. An empty message
// means that the part fits.
TEST(ClipProblem, EndsInOrderAndWithinTheVideo) {
    // Without a value it stands for an open start or end in the first two columns and for an
    // unknown length in the third.
    const std::optional<double> open;
    const struct {
        std::optional<double> start, end, duration;
        const char* english;
        const char* japanese;
    } cases[] = {
        {1.0, 3.0, 10.0, "", ""},
        {open, open, 10.0, "", ""},
        {open, 10.0, 10.0, "", ""},
        {0.0, open, 10.0, "", ""},
        {9.9, open, 10.0, "", ""},
        {3.0, 3.0, 10.0, "The end must come after the start.",
         "終了は開始より後の時刻にしてください。"},
        {5.0, 3.0, 10.0, "The end must come after the start.",
         "終了は開始より後の時刻にしてください。"},
        {open, 10.5, 10.0, "The end (0:10.5) is past the end of the video, which lasts 0:10.",
         "終了（0:10.5）が動画の長さ（0:10）を超えています。"},
        {1.0, 90.0, 80.0, "The end (1:30) is past the end of the video, which lasts 1:20.",
         "終了（1:30）が動画の長さ（1:20）を超えています。"},
        {10.0, open, 10.0, "The start (0:10) is not within the video, which lasts 0:10.",
         "開始（0:10）が動画の長さ（0:10）を超えています。"},
        // Without a known length only the order is checked.
        {100.0, 200.0, open, "", ""},
        {open, 5000.0, open, "", ""},
        {200.0, 100.0, open, "The end must come after the start.",
         "終了は開始より後の時刻にしてください。"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clip_problem(c.start, c.end, c.duration, Language::en),
                  QString::fromUtf8(c.english))
            << c.english;
        EXPECT_EQ(clip_problem(c.start, c.end, c.duration, Language::ja),
                  QString::fromUtf8(c.japanese))
            << c.english;
    }
}

// A blank field, spaces included, is an open side here, although parse_clip_time refuses the same
// text. Blank therefore has to be told apart from unreadable, and only the latter is quoted back
// in a message.
TEST(ClipProblem, TypedFieldsEitherMayBeEmpty) {
    const struct {
        const char* start;
        const char* end;
        std::optional<double> from, to;
        const char* problem;
    } cases[] = {
        {"0:01", "0:03", 1.0, 3.0, ""},
        {"", "0:03", std::nullopt, 3.0, ""},
        {" ", "", std::nullopt, std::nullopt, ""},
        {"5", "", 5.0, std::nullopt, ""},
        {"1:2", "0:03", std::nullopt, std::nullopt,
         "“1:2” is not a time: write it as h:mm:ss, m:ss or a number of seconds."},
        {"0:01", "soon", 1.0, std::nullopt,
         "“soon” is not a time: write it as h:mm:ss, m:ss or a number of seconds."},
        {"0:04", "0:03", 4.0, 3.0, "The end must come after the start."},
        {"", "1:00", std::nullopt, 60.0,
         "The end (1:00) is past the end of the video, which lasts 0:30."},
    };
    for (const auto& c : cases) {
        // Each row is checked against a video of 30 seconds, which is why an end of "1:00" is
        // refused with "0:30" in the message.
        const TypedPart part =
            typed_part(QString::fromUtf8(c.start), QString::fromUtf8(c.end), 30.0, Language::en);
        EXPECT_EQ(part.problem, QString::fromUtf8(c.problem)) << c.start << " " << c.end;
        // The times are compared only for accepted rows, so the from and to of a refused row pin
        // nothing.
        if (part.problem.isEmpty()) {
            EXPECT_EQ(part.start, c.from) << c.start;
            EXPECT_EQ(part.end, c.to) << c.end;
        }
    }
    // Unreadable text is reported even when the length is unknown.
    EXPECT_EQ(typed_part(u"x"_s, {}, std::nullopt, Language::ja).problem,
              u"「x」は時刻として読めません。h:mm:ss、m:ss または秒数で入力してください。"_s);
}

TEST(SaveChoicesRules, TheVideosDurationWhenItIsANumber) {
    using Json = nlohmann::ordered_json;
    EXPECT_EQ(video_duration(Json{{"duration", 12.5}}), 12.5);
    EXPECT_EQ(video_duration(Json{{"duration", 30}}), 30.0);
    // nlohmann turns a braced list of pairs that begin with a string into an object, so these are
    // documents with one key, not arrays. A number in quotes is not converted, and zero or less
    // counts as no duration.
    for (const Json& info : {Json::object(), Json{{"duration", nullptr}}, Json{{"duration", "30"}},
                             Json{{"duration", 0}}, Json{{"duration", -4}}})
        EXPECT_FALSE(video_duration(info)) << info.dump();
}

TEST(SaveChoicesRules, KnownCategoriesAndBitRates) {
    for (const char* category : SPONSOR_CATEGORIES) {
        EXPECT_TRUE(is_sponsor_category(QString::fromLatin1(category)));
        // A name equal to the raw category, or the same in both languages, fails, so a new entry
        // in the list needs its own wording in each.
        EXPECT_NE(sponsor_category_name(QString::fromLatin1(category), Language::en),
                  QString::fromLatin1(category));
        EXPECT_NE(sponsor_category_name(QString::fromLatin1(category), Language::ja),
                  sponsor_category_name(QString::fromLatin1(category), Language::en));
    }
    // The match is exact: a capital letter or a trailing space is enough to be refused.
    for (const char* word : {"", "Sponsor", "poi_highlight", "chapter", "sponsor "})
        EXPECT_FALSE(is_sponsor_category(QString::fromLatin1(word))) << word;
    for (const int kbps : {128, 192, 256, 320})
        EXPECT_TRUE(is_audio_bit_rate(kbps));
    // 191 lies between two accepted rates and is still refused, so the rule is a fixed set and not
    // a range.
    for (const int kbps : {0, -192, 64, 191, 321, 100000})
        EXPECT_FALSE(is_audio_bit_rate(kbps)) << kbps;
    EXPECT_TRUE(has_bit_rate(AudioFormat::m4a));
    EXPECT_TRUE(has_bit_rate(AudioFormat::mp3));
    EXPECT_TRUE(has_bit_rate(AudioFormat::opus));
    EXPECT_FALSE(has_bit_rate(AudioFormat::flac));
    EXPECT_FALSE(has_bit_rate(AudioFormat::wav));
}

// Default choices give an empty summary, and each piece that differs is joined with " · ".
TEST(SaveChoicesRules, TheSummaryNamesWhatIsNotTheDefault) {
    SaveChoices clip;
    clip.clip_start = 1.0;
    clip.clip_end = 3.0;
    clip.container = VideoContainer::mkv;
    // A part is saved without chapters or SponsorBlock, which the summary then leaves out.
    clip.chapters = ChapterWay::keep;
    clip.sponsor = SponsorWay::remove;
    clip.sponsor_categories = {u"sponsor"_s};
    SaveChoices open_end;
    open_end.clip_start = 80.0;
    SaveChoices many;
    many.chapters = ChapterWay::split;
    many.sponsor = SponsorWay::remove;
    many.sponsor_categories = {u"sponsor"_s};
    many.container = VideoContainer::webm;
    many.audio = AudioFormat::opus;
    many.audio_kbps = 128;
    SaveChoices lossless;
    lossless.chapters = ChapterWay::keep;
    lossless.sponsor = SponsorWay::mark;
    // No bit rate is shown after FLAC, which takes none, unlike "Opus 128k" above.
    lossless.audio = AudioFormat::flac;
    SaveChoices named;
    named.name_template = u"%(uploader)s/%(title)s"_s;
    SaveChoices named_as_before;
    // This template is set explicitly and still adds nothing to the summary, just like the
    // default.
    named_as_before.name_template = u"%(title)s.%(ext)s"_s;
    const struct {
        SaveChoices choices;
        const char* english;
        const char* japanese;
    } cases[] = {
        {SaveChoices{}, "", ""},
        {clip, "Part 0:01–0:03 · MKV", "範囲 0:01–0:03 · MKV"},
        {open_end, "Part 1:20–", "範囲 1:20–"},
        {many, "One file per chapter · SponsorBlock: remove · WebM · Sound Opus 128k",
         "チャプターごと · SponsorBlock 除去 · WebM · 音声 Opus 128k"},
        {lossless, "Chapters · SponsorBlock: mark · Sound FLAC",
         "チャプター付き · SponsorBlock 印 · 音声 FLAC"},
        {named, "Name %(uploader)s/%(title)s", "名前 %(uploader)s/%(title)s"},
        {named_as_before, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choices_summary(c.choices, Language::en), QString::fromUtf8(c.english));
        EXPECT_EQ(choices_summary(c.choices, Language::ja), QString::fromUtf8(c.japanese));
    }
    // Dropping the part clears both ends and must leave the other choices alone, for which the
    // container is the sample checked.
    EXPECT_TRUE(without_clip(clip) != clip);
    EXPECT_FALSE(without_clip(clip).clip_start || without_clip(clip).clip_end);
    EXPECT_EQ(without_clip(clip).container, VideoContainer::mkv);
}
