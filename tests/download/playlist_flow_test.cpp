#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include "analysis/playlist_model.h"
#include "analysis/playlist_page.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/files.h"
#include "support/processes.h"
#include "support/real_engine_app.h"

using namespace Qt::StringLiterals;

namespace {

QString clip(int number) {
    return QStringLiteral("List clip %1 日本語").arg(number);
}

// The streams of a media file as "video:vp9", "audio:aac"; its artist tag after them.
QStringList probe(const QString& path) {
    const ToolRun run = run_tool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_type,codec_name:stream_disposition=attached_pic:format_tags"),
         QStringLiteral("-of"), QStringLiteral("json"), path});
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    QStringList found;
    for (const QJsonValue stream : root[u"streams"_s].toArray()) {
        const QJsonObject object = stream.toObject();
        const bool cover = object[u"disposition"_s].toObject()[u"attached_pic"_s].toInt() == 1;
        found << (cover ? u"cover"_s : object[u"codec_type"_s].toString()) + u':' +
                     object[u"codec_name"_s].toString();
    }
    found << u"artist="_s +
                 root[u"format"_s].toObject()[u"tags"_s].toObject()[u"artist"_s].toString();
    return found;
}

// The real engine and ffmpeg against the test bench's lists.
class PlaylistFlow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        ASSERT_TRUE(prepare_real_engine(dir, destination.path()));
        app = make_app(dir, "en_US");
        ASSERT_TRUE(wait_for_runtime_line(*app)) << app->log->toPlainText().toStdString();
        app->status_var.observe([this](const QString& text) { statuses << text; });
    }

    void analyse(const QString& list) {
        app->url_var.set(server.url(u"/playlist/"_s + list));
        ASSERT_TRUE(wait_until([&] { return app->download_btn->isEnabled(); }, 60000))
            << app->log->toPlainText().toStdString();
    }

    bool finished() {
        return wait_until([&] { return !app->cancel_btn->isEnabled(); }, 280000);
    }

    QStringList files() const {
        return QDir(destination.path()).entryList(QDir::Files, QDir::Name);
    }

    QString file(const QString& name) const { return destination.filePath(name); }

    QString log() const { return app->log->toPlainText(); }

    BoxWatcher boxes;
    MediaServer server;
    ScratchAppDir dir;
    QTemporaryDir destination;
    std::unique_ptr<App> app;
    QStringList statuses;
};

} // namespace

// The list's page alone answers: its videos, two of which fail when opened, are listed
// from one engine run that opens none of them.
TEST_F(PlaylistFlow, AListIsListedFromItsPageInOneEngineRun) {
    const QString runs = dir.file(u"engine-runs"_s);
    ASSERT_TRUE(write_fake_tool(dir.path(), u"yt-dlp"_s,
                                "echo run >> '" + runs.toUtf8() + "'\nexec '" +
                                    test_engine().toUtf8() + "' \"$@\""));
    analyse(u"list-4-fail2-fail3"_s);
    EXPECT_EQ(read_file(runs), "run\n");
    EXPECT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    EXPECT_TRUE(app->_showing_playlist());
    EXPECT_EQ(app->title_var.get(), u"Title: Test list of 4 日本語");
    EXPECT_EQ(app->channel_var.get(), u"Uploader: " + QString(TESTBENCH_UPLOADER));
    EXPECT_EQ(app->duration_var.get(), u"Videos: 4");
    EXPECT_EQ(app->status_var.get(), u"Analysis complete: 4 videos");
    const PlaylistModel& model = *app->playlist_page->model();
    ASSERT_EQ(model.rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(model.data(model.index(row, 0)).toInt(), row + 1);
        EXPECT_EQ(model.data(model.index(row, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
        EXPECT_EQ(model.data(model.index(row, 1)).toString(), clip(row + 1));
        EXPECT_EQ(model.data(model.index(row, 2)).toString(), u"0:04");
    }
    EXPECT_EQ(model.entries()[1].url, server.watch_url(u"goneitem2"_s));
    EXPECT_EQ(model.entries()[0].file_stem, clip(1));
    EXPECT_TRUE(wait_until([&] { return app->preview_photo.has_value(); }, 60000))
        << app->preview_label->text().toStdString();
}

// A video's address that also names a list is that video alone.
TEST_F(PlaylistFlow, AVideoThatAlsoNamesAListIsTheVideo) {
    app->url_var.set(server.watch_url(u"plain"_s) + u"?list=list-3"_s);
    ASSERT_TRUE(wait_until([&] { return app->download_btn->isEnabled(); }, 60000))
        << log().toStdString();
    EXPECT_FALSE(app->_showing_playlist());
    EXPECT_EQ(app->title_var.get(), u"Title: Plain clip 日本語");
    EXPECT_EQ(app->format_tree->topLevelItemCount(), 5);
}

// The failed video is explained in the log and named at the end; the others are saved as a
// single video would be, with their metadata and cover.
TEST_F(PlaylistFlow, ThreeVideosOneFailsTheRunGoesOnAndSumsUp) {
    analyse(u"list-3-fail2"_s);
    app->download_btn->click();
    EXPECT_TRUE(app->cancel_btn->isEnabled());
    ASSERT_TRUE(finished());
    const QString text = log();
    EXPECT_TRUE(
        text.contains(u"--- Playlist download started: 3 videos / best ---\n"
                      u"[1/3] Saved: List clip 1 日本語\n"
                      u"[2/3] Failed: List clip 2 日本語: The video could not be "
                      u"accessed. Check for regional restrictions, deletion, or "
                      u"sign-in requirements.\n"
                      u"ERROR: [TavrinTestbench] goneitem2: Video unavailable\n"
                      u"[3/3] Saved: List clip 3 日本語\n"
                      u"--- Playlist download finished: 2 saved, 0 skipped, 1 failed ---\n"))
        << text.toStdString();
    for (int number = 1; number <= 3; ++number)
        EXPECT_TRUE(statuses.contains(QStringLiteral("%1 of 3: ").arg(number) + clip(number)))
            << statuses.join(u" | ").toStdString();
    EXPECT_EQ(statuses.last(), u"Finished: 2 saved, 0 skipped, 1 failed");
    ASSERT_EQ(boxes.titles, QStringList{u"Playlist Download"_s});
    EXPECT_EQ(boxes.texts.front(),
              u"Saved: 2\nSkipped (file exists): 0\nFailed: 1\n\nFailed videos:\n" + clip(2));
    EXPECT_TRUE(app->download_btn->isEnabled());
    EXPECT_FALSE(app->cancel_btn->isEnabled());
    EXPECT_EQ(files(), (QStringList{clip(1) + u".jpg", clip(1) + u".mp4", clip(3) + u".jpg",
                                    clip(3) + u".mp4"}));
    for (const int number : {1, 3})
        EXPECT_EQ(probe(file(clip(number) + u".mp4")),
                  (QStringList{u"video:vp9"_s, u"audio:aac"_s, u"cover:mjpeg"_s,
                               u"artist="_s + TESTBENCH_UPLOADER}));
}

// The unticked video is left out; the sound alone is saved as M4A, its AAC copied.
TEST_F(PlaylistFlow, TheTickedVideosInTheSoundAloneQuality) {
    app->thumb_var.set(false);
    analyse(u"list-3"_s);
    app->playlist_page->model()->setData(app->playlist_page->model()->index(1, 0),
                                         int(Qt::Unchecked), Qt::CheckStateRole);
    app->playlist_page->quality_box()->setCurrentIndex(4);
    app->download_btn->click();
    ASSERT_TRUE(finished());
    EXPECT_TRUE(
        log().contains(u"--- Playlist download started: 2 videos / audio only (M4A) ---\n"
                       u"[1/2] Saved: List clip 1 日本語\n[2/2] Saved: List clip 3 日本語\n"))
        << log().toStdString();
    EXPECT_EQ(files(), (QStringList{clip(1) + u".m4a", clip(3) + u".m4a"}));
    EXPECT_EQ(probe(file(clip(3) + u".m4a")),
              (QStringList{u"audio:aac"_s, u"artist="_s + TESTBENCH_UPLOADER}));
    EXPECT_EQ(nlohmann::ordered_json::parse(read_file(dir.file(u"settings.json"_s)).toStdString())
                  .value("playlist_quality", ""),
              "audio_m4a");
}

// Cancel ends the video being saved and its engine; the rest is not started.
TEST_F(PlaylistFlow, CancelEndsTheCurrentVideoAndLeavesTheRest) {
    app->thumb_var.set(false);
    analyse(u"list-3-slow2"_s);
    app->download_btn->click();
    ASSERT_TRUE(wait_until(
        [&] {
            return statuses.contains(u"2 of 3: "_s + clip(2)) && app->progress_var.get() > 0.0 &&
                   !processes_naming(destination.path()).isEmpty();
        },
        120000))
        << log().toStdString();
    app->cancel_btn->click();
    EXPECT_EQ(app->status_var.get(), u"Cancelled");
    ASSERT_TRUE(finished());
    EXPECT_TRUE(wait_until([&] { return processes_naming(destination.path()).isEmpty(); }, 10000))
        << processes_naming(destination.path()).size();
    EXPECT_TRUE(
        log().endsWith(u"[1/3] Saved: List clip 1 日本語\n[2/3] Cancelled: List clip 2 日本語\n"
                       u"--- Playlist download cancelled: 1 saved, 0 skipped, 0 failed, 2 "
                       u"not downloaded ---\n"))
        << log().toStdString();
    EXPECT_EQ(statuses.last(), u"Cancelled: 1 saved, 0 skipped, 0 failed, 2 not downloaded");
    EXPECT_FALSE(statuses.contains(u"3 of 3: "_s + clip(3)));
    ASSERT_EQ(boxes.titles, QStringList{u"Playlist Download"_s});
    EXPECT_EQ(boxes.texts.front(),
              u"Saved: 1\nSkipped (file exists): 0\nFailed: 0\nNot downloaded (cancelled): 2");
    EXPECT_TRUE(QFileInfo::exists(file(clip(1) + u".mp4")));
    EXPECT_FALSE(QFileInfo::exists(file(clip(3) + u".mp4")));
    EXPECT_TRUE(app->download_btn->isEnabled());
}

// One question for the whole run names the files that exist: Stop starts nothing, Skip
// Existing saves the others, Replace All saves every one.
TEST_F(PlaylistFlow, ExistingFilesAreAskedAboutOnceForTheWholeRun) {
    app->thumb_var.set(false);
    analyse(u"list-3"_s);
    write_file(file(clip(1) + u".mp4"), "kept");
    write_file(file(clip(3) + u".mp4"), "kept");
    const QString question = u"2 of the chosen videos already have a file of the same name in "
                             u"the destination folder:\n\n" +
                             clip(1) + u".mp4\n" + clip(3) +
                             u".mp4\n\nReplace them all, skip them, or stop?";

    boxes.answer_with(QMessageBox::Cancel);
    const QString log_before = log();
    app->download_btn->click();
    EXPECT_EQ(boxes.titles, QStringList{u"Files already exist"_s});
    EXPECT_EQ(boxes.texts, QStringList{question});
    EXPECT_EQ(log(), log_before);
    EXPECT_FALSE(app->cancel_btn->isEnabled());
    EXPECT_TRUE(app->download_btn->isEnabled());

    boxes.answer_with(QMessageBox::NoToAll);
    app->download_btn->click();
    ASSERT_TRUE(finished());
    EXPECT_EQ(boxes.titles, (QStringList{u"Files already exist"_s, u"Files already exist"_s,
                                         u"Playlist Download"_s}));
    EXPECT_EQ(boxes.texts.last(), u"Saved: 1\nSkipped (file exists): 2\nFailed: 0");
    EXPECT_TRUE(
        log().endsWith(u"[1/3] Skipped, the file exists: List clip 1 日本語\n"
                       u"[2/3] Saved: List clip 2 日本語\n"
                       u"[3/3] Skipped, the file exists: List clip 3 日本語\n"
                       u"--- Playlist download finished: 1 saved, 2 skipped, 0 failed ---\n"))
        << log().toStdString();
    EXPECT_EQ(read_file(file(clip(1) + u".mp4")), "kept");
    EXPECT_EQ(read_file(file(clip(3) + u".mp4")), "kept");
    EXPECT_TRUE(probe(file(clip(2) + u".mp4")).contains(u"video:vp9"));

    boxes.answer_with(QMessageBox::YesToAll);
    app->download_btn->click();
    ASSERT_TRUE(finished());
    ASSERT_EQ(boxes.titles.size(), 5);
    EXPECT_EQ(boxes.texts[3], u"3 of the chosen videos already have a file of the same name in "
                              u"the destination folder:\n\n" +
                                  clip(1) + u".mp4\n" + clip(2) + u".mp4\n" + clip(3) +
                                  u".mp4\n\nReplace them all, skip them, or stop?");
    EXPECT_EQ(boxes.texts[4], u"Saved: 3\nSkipped (file exists): 0\nFailed: 0");
    for (const int number : {1, 2, 3})
        EXPECT_TRUE(probe(file(clip(number) + u".mp4")).contains(u"video:vp9")) << number;
    EXPECT_EQ(files().size(), 3);
}
