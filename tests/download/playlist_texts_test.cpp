#include <gtest/gtest.h>

#include "download/playlist_texts.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

PlaylistSummary summary(int saved, int skipped, QStringList failed, int left = 0) {
    return {saved, skipped, std::move(failed), left, left > 0};
}

QStringList numbered(const QString& stem, int count) {
    QStringList names;
    for (int number = 1; number <= count; ++number)
        names << stem.arg(number);
    return names;
}

} // namespace

TEST(PlaylistTexts, StatusLinesInBothLanguages) {
    const PlaylistItemStarted third{3, 12, u"A {title} 日本語"_s};
    EXPECT_EQ(playlist_item_status(Language::en, third), u"3 of 12: A {title} 日本語");
    EXPECT_EQ(playlist_item_status(Language::ja, third), u"12本中3本目：A {title} 日本語");
    EXPECT_EQ(playlist_summary_status(Language::en, summary(10, 1, {u"x"_s})),
              u"Finished: 10 saved, 1 skipped, 1 failed");
    EXPECT_EQ(playlist_summary_status(Language::ja, summary(10, 1, {u"x"_s})),
              u"終了：保存10本、スキップ1本、失敗1本");
    EXPECT_EQ(playlist_summary_status(Language::en, summary(1, 0, {}, 9)),
              u"Cancelled: 1 saved, 0 skipped, 0 failed, 9 not downloaded");
    EXPECT_EQ(playlist_summary_status(Language::ja, summary(1, 0, {}, 9)),
              u"キャンセルしました：保存1本、スキップ0本、失敗0本、未ダウンロード9本");
}

// The log's own lines keep one English form; a failure's explanation is the user's language,
// and the engine's error lines follow it.
TEST(PlaylistTexts, LogLines) {
    EXPECT_EQ(playlist_started_log_line(12, ListQuality::up_to_720p),
              u"--- Playlist download started: 12 videos / up to 720p ---");
    EXPECT_EQ(playlist_started_log_line(1, ListQuality::audio_m4a),
              u"--- Playlist download started: 1 video / audio only (M4A) ---");
    PlaylistItemDone item{3, 12, u"Clip 3"_s, ItemOutcome::saved, {}};
    EXPECT_EQ(playlist_item_log_line(item, {}), u"[3/12] Saved: Clip 3");
    item.outcome = ItemOutcome::skipped;
    EXPECT_EQ(playlist_item_log_line(item, {}), u"[3/12] Skipped, the file exists: Clip 3");
    item.outcome = ItemOutcome::cancelled;
    EXPECT_EQ(playlist_item_log_line(item, {}), u"[3/12] Cancelled: Clip 3");
    item.outcome = ItemOutcome::failed;
    item.details =
        u"[site] Downloading\nERROR: [site] 3: Video unavailable\nWARNING: x\nERROR: two"_s;
    EXPECT_EQ(playlist_item_log_line(item, u"動画を取得できませんでした。"_s),
              u"[3/12] Failed: Clip 3: 動画を取得できませんでした。\n"
              u"ERROR: [site] 3: Video unavailable\nERROR: two");
    item.details.clear();
    EXPECT_EQ(playlist_item_log_line(item, u"The operation failed."_s),
              u"[3/12] Failed: Clip 3: The operation failed.");
    EXPECT_EQ(playlist_summary_log_line(summary(10, 1, {u"x"_s})),
              u"--- Playlist download finished: 10 saved, 1 skipped, 1 failed ---");
    EXPECT_EQ(
        playlist_summary_log_line(summary(2, 0, {u"x"_s}, 9)),
        u"--- Playlist download cancelled: 2 saved, 0 skipped, 1 failed, 9 not downloaded ---");
}

TEST(PlaylistTexts, TheClosingBoxNamesTheFailedVideos) {
    EXPECT_EQ(playlist_summary_title(Language::en), u"Playlist Download");
    EXPECT_EQ(playlist_summary_title(Language::ja), u"リストのダウンロード");
    EXPECT_EQ(playlist_summary_message(Language::en, summary(12, 0, {})),
              u"Saved: 12\nSkipped (file exists): 0\nFailed: 0");
    EXPECT_EQ(playlist_summary_message(Language::en, summary(1, 1, {u"Clip 2"_s, u"Clip 5"_s})),
              u"Saved: 1\nSkipped (file exists): 1\nFailed: 2\n\nFailed videos:\nClip 2\nClip 5");
    EXPECT_EQ(playlist_summary_message(Language::ja, summary(1, 0, {u"Clip 2"_s}, 3)),
              u"保存：1本\nスキップ（同名ファイルあり）：0本\n失敗：1本\n"
              u"キャンセルで未ダウンロード：3本\n\n失敗した動画：\nClip 2");
    // Ten names at most; the log has every one.
    const QString many =
        playlist_summary_message(Language::en, summary(0, 0, numbered(u"Clip %1"_s, 13)));
    EXPECT_TRUE(many.endsWith(u"Clip 9\nClip 10\n…and 3 more")) << many.toStdString();
    EXPECT_FALSE(many.contains(u"Clip 11"));
    EXPECT_TRUE(playlist_summary_message(Language::ja, summary(0, 0, numbered(u"C%1"_s, 11)))
                    .endsWith(u"C10\n…ほか1本"));
}

TEST(PlaylistTexts, TheQuestionAboutExistingFiles) {
    EXPECT_EQ(existing_files_title(Language::en), u"Files already exist");
    EXPECT_EQ(existing_files_title(Language::ja), u"同名ファイルがあります");
    EXPECT_EQ(existing_files_question(Language::en, {u"a.mp4"_s, u"b.mp4"_s}),
              u"2 of the chosen videos already have a file of the same name in the destination "
              u"folder:\n\na.mp4\nb.mp4\n\nReplace them all, skip them, or stop?");
    EXPECT_EQ(existing_files_question(Language::ja, {u"a.m4a"_s}),
              u"選んだ動画のうち1本は、保存先に同名のファイルがすでにあります。\n\na.m4a\n\n"
              u"すべて上書きするか、それらをスキップするか、中止するかを選んでください。");
    const QString many = existing_files_question(Language::en, numbered(u"%1.mp4"_s, 25));
    EXPECT_TRUE(many.startsWith(u"25 of the chosen videos")) << many.toStdString();
    EXPECT_TRUE(many.contains(u"\n10.mp4\n…and 15 more\n\n")) << many.toStdString();
    EXPECT_EQ(replace_all_text(Language::en), u"Replace All");
    EXPECT_EQ(skip_existing_text(Language::en), u"Skip Existing");
    EXPECT_EQ(stop_text(Language::en), u"Stop");
    EXPECT_EQ(replace_all_text(Language::ja), u"すべて上書き");
    EXPECT_EQ(skip_existing_text(Language::ja), u"既存をスキップ");
    EXPECT_EQ(stop_text(Language::ja), u"中止");
}
