/*
 * Checks the text a user gets about a video's subtitles: first the reason drawn from the engine's
 * output lines, then the log line built from a report of how they ended. The reports are written
 * by hand, so each outcome is tested without a download. The wording is compared in full, in
 * English and Japanese, so a changed message needs its expected text changed here too.
 */
#include <gtest/gtest.h>

#include "download/subtitle_run.h"
#include "support/qt_printers.h"

// The engine's words without its prefixes: the last error before any warning.
TEST(SubtitleRun, TheReasonIsTheEnginesLastErrorInItsOwnWords) {
    // The reason is not just the text after the last colon: "HTTP Error 404: Not Found" keeps its
    // own, while the words up to "for 'en': " go. An error wins whether the warning comes before
    // or after it, a warning serves when there is no error, and with neither the reason is empty.
    const struct {
        QStringList lines;
        const char* reason;
    } cases[] = {
        {{"[info] Writing video subtitles to: a.en.vtt",
          "ERROR: Unable to download video subtitles for 'en': HTTP Error 404: Not Found"},
         "HTTP Error 404: Not Found"},
        {{"WARNING: [youtube] abc: nsig extraction failed", "[SubtitlesConvertor] Converting",
          "ERROR: Postprocessing: Conversion failed!"},
         "Conversion failed!"},
        {{"ERROR: [generic] x: Unable to download webpage: timed out", "WARNING: later"},
         "Unable to download webpage: timed out"},
        {{"WARNING: You have requested to convert json3 subtitles, this is not possible"},
         "You have requested to convert json3 subtitles, this is not possible"},
        {{"ERROR: Preprocessing: Output file #0 does not contain any stream"},
         "Output file #0 does not contain any stream"},
        {{"[info] nothing went wrong"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(subtitle_failure_reason(c.lines), QString::fromUtf8(c.reason))
            << c.lines.join(u'|').toStdString();
}

// A result of "none" gives an empty line, and an empty title leaves out the "title: " part.
TEST(SubtitleRun, TheLogTellsHowEachVideosSubtitlesEnded) {
    using R = SubtitleReport::Result;
    // The report's values are the result, the language, a detail, a file name and, last, one of
    // the app's own reasons. For missing subtitles the detail is the engine's reason, unless an
    // app reason is given; a file name adds the note that this file is kept.
    const struct {
        SubtitleReport report;
        const char* title;
        const char* line;
    } cases[] = {
        {{R::none, "en", {}, {}}, "", ""},
        {{R::embedded, "en", {}, {}}, "", "[Subtitles] en subtitles embedded in the video"},
        {{R::saved, "ja", {}, "A.ja.srt"}, "A", "[Subtitles] A: ja subtitles saved as A.ja.srt"},
        {{R::not_offered, "ja", {}, {}},
         "B",
         "[Subtitles] B: the video offers no ja subtitles; saved without them"},
        {{R::missing, "en", "HTTP Error 404: Not Found", {}},
         "",
         "[Subtitles] en subtitles are missing: HTTP Error 404: Not Found"},
        {{R::missing, "de", "Invalid data", "C.de.srt"},
         "",
         "[Subtitles] de subtitles are missing: Invalid data (the file C.de.srt is kept beside "
         "the video)"},
        {{R::missing, "fr", {}, {}, &SUBTITLE_FILE_NOT_WRITTEN},
         "",
         "[Subtitles] fr subtitles are missing: no subtitle file was written"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(subtitle_log_line(c.report, Language::en, QString::fromUtf8(c.title)),
                  QString::fromUtf8(c.line))
            << c.line;
    // In Japanese too; a title or reason that looks like a placeholder is kept as it is.
    EXPECT_EQ(subtitle_log_line({R::missing, "en", "HTTP %1 Error", "D.en.srt"}, Language::ja,
                                QStringLiteral("100%2 clip")),
              QString::fromUtf8("[Subtitles] 100%2 clip: enの字幕を保存できませんでした：HTTP %1 "
                                "Error（字幕ファイルD.en.srtは動画の横に残してあります）"));
    // The app's own reasons are in the language, the file's name as it is.
    const SubtitleReport lost{R::missing, "en", "E %1.mp4", {}, &SUBTITLE_VIDEO_NOT_FOUND};
    // With this app reason the detail is the video's name, put into the sentence. Its "%1" must
    // survive that step, as the name could hold such text.
    EXPECT_EQ(subtitle_reason(lost, Language::ja),
              QString::fromUtf8("動画ファイルE %1.mp4が見つかりません"));
    EXPECT_EQ(subtitle_reason(lost, Language::en), u"the video file E %1.mp4 was not found");
    // This reason names no file, so the detail is empty; the .srt in the note comes from the
    // report's file name.
    EXPECT_EQ(subtitle_log_line({R::missing, "en", {}, "E.en.srt", &SUBTITLE_VIDEO_NOT_REPLACED},
                                Language::ja),
              QString::fromUtf8("[Subtitles] enの字幕を保存できませんでした：動画を置き換えられませ"
                                "んでした（字幕ファイルE.en.srtは動画の横に残してあります）"));
}
