#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "download/download_session.h"
#include "engine/file_name.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/files.h"
#include "support/processes.h"
#include "support/real_engine_app.h"

using namespace Qt::StringLiterals;

namespace {

const QString GENERAL_TEXT =
    QStringLiteral("The operation failed. Details are shown in the log below.");

struct MediaFile {
    QStringList streams; // "video:vp9", "audio:aac", "cover:mjpeg"
    QString artist;
    QString comment;
};

MediaFile probe(const QString& path) {
    const ToolRun run = run_tool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_type,codec_name:stream_disposition=attached_pic:format_tags"),
         QStringLiteral("-of"), QStringLiteral("json"), path});
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    MediaFile file;
    for (const QJsonValue stream : root[u"streams"_s].toArray()) {
        const QJsonObject object = stream.toObject();
        const bool cover = object[u"disposition"_s].toObject()[u"attached_pic"_s].toInt() == 1;
        file.streams << (cover ? u"cover"_s : object[u"codec_type"_s].toString()) + u':' +
                            object[u"codec_name"_s].toString();
    }
    const QJsonObject tags = root[u"format"_s].toObject()[u"tags"_s].toObject();
    file.artist = tags[u"artist"_s].toString();
    file.comment = tags[u"comment"_s].toString();
    return file;
}

// The audio packets of a media file or URL, hashed: equal for a stream copied as it is.
QByteArray audio_packets_md5(const QString& media) {
    return run_tool(QStringLiteral("ffmpeg"),
                    {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                     QStringLiteral("-i"), media, QStringLiteral("-map"), QStringLiteral("0:a"),
                     QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                     QStringLiteral("md5"), QStringLiteral("-")})
        .out.trimmed();
}

QStringList files_in(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

class DownloadFlow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        ASSERT_TRUE(prepare_real_engine(dir, destination.path()));
        app = make_app(dir, "en_US");
        ASSERT_TRUE(wait_for_runtime_line(*app)) << app->log->toPlainText().toStdString();
        app->status_var.observe([this](const QString& text) { statuses << text; });
    }

    void analyse(const char* id) {
        // The write arms the analysis timer; it alone starts the analysis.
        app->url_var.set(server.watch_url(QString::fromLatin1(id)));
        ASSERT_TRUE(wait_until([&] { return app->download_btn->isEnabled(); }, 60000))
            << app->log->toPlainText().toStdString();
    }

    bool finished() {
        return wait_until([&] { return !app->cancel_btn->isEnabled(); }, 120000);
    }

    QString only_video() const { return only_file(QStringLiteral("*.mp4")); }

    QString only_file(const QString& pattern) const {
        const QStringList found = QDir(destination.path()).entryList({pattern});
        return found.size() == 1 ? QDir(destination.path()).filePath(found.front()) : QString();
    }

    QString statuses_text() const { return statuses.join(u" | "); }

    BoxWatcher boxes{QMessageBox::No};
    MediaServer server;
    ScratchAppDir dir;
    QTemporaryDir destination;
    std::unique_ptr<App> app;
    QStringList statuses;
};

} // namespace

// Pressed with the keyboard, Download hands the focus on to Cancel while the video saves, and
// gets it back when the run has ended.
TEST_F(DownloadFlow, SavesTheChosenFormatAsMp4WithMetadataAndCover) {
    app->show();
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    analyse("ok");
    app->download_btn->setFocus(Qt::TabFocusReason);
    QTest::keyClick(app->download_btn, Qt::Key_Space);
    // Download stays available for the next video, which would wait its turn.
    EXPECT_TRUE(app->download_btn->isEnabled());
    EXPECT_TRUE(app->cancel_btn->isEnabled());
    EXPECT_TRUE(app->cancel_btn->hasFocus());
    ASSERT_TRUE(finished());
    EXPECT_TRUE(app->download_btn->hasFocus());
    const QString log = app->log->toPlainText();
    EXPECT_TRUE(log.contains(u"--- Download started: 240p / VP9 / format 242 ---"))
        << log.toStdString();
    EXPECT_TRUE(log.endsWith(u"--- Download complete ---\n")) << log.toStdString();
    EXPECT_TRUE(statuses.contains(u"Starting…"));
    EXPECT_TRUE(statuses.contains(u"Downloading… 100.0%")) << statuses.join(u" | ").toStdString();
    EXPECT_TRUE(statuses.contains(u"Merging video and audio…"))
        << statuses.join(u" | ").toStdString();
    EXPECT_EQ(statuses.last(), u"Complete");
    EXPECT_TRUE(app->download_btn->isEnabled());
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();

    const QString video = only_video();
    ASSERT_FALSE(video.isEmpty()) << files_in(destination.path()).join(u", ").toStdString();
    const MediaFile file = probe(video);
    EXPECT_TRUE(file.streams.contains(u"video:vp9")) << file.streams.join(u' ').toStdString();
    EXPECT_TRUE(file.streams.contains(u"audio:aac")) << file.streams.join(u' ').toStdString();
    EXPECT_TRUE(file.streams.contains(u"cover:mjpeg")) << file.streams.join(u' ').toStdString();
    EXPECT_EQ(file.artist, QString(TESTBENCH_UPLOADER));
    EXPECT_EQ(file.comment, server.watch_url(QStringLiteral("ok")));
    EXPECT_TRUE(
        read_file(dir.file(QStringLiteral("settings.json"))).contains(destination.path().toUtf8()));
}

// A title the engine keeps as it is, so that the predicted file name is the real one.
TEST_F(DownloadFlow, WithoutTheEmbedChoiceThereIsNoCoverAndOverwritingAsksFirst) {
    app->thumb_var.set(false);
    analyse("plain");
    app->download_btn->click();
    ASSERT_TRUE(finished());
    const QString video = only_video();
    ASSERT_EQ(QFileInfo(video).fileName(), u"Plain clip 日本語.mp4");
    EXPECT_FALSE(probe(video).streams.join(u' ').contains(u"cover:"))
        << probe(video).streams.join(u' ').toStdString();

    // No leaves the file alone and starts nothing.
    write_file(video, "kept");
    const QString log_before = app->log->toPlainText();
    app->download_btn->click();
    ASSERT_EQ(boxes.titles.size(), 1);
    EXPECT_EQ(boxes.titles.front(), u"File already exists");
    EXPECT_EQ(boxes.texts.front(), u"A file with the same name already exists.\n\n" +
                                       QFileInfo(video).fileName() + u"\n\nOverwrite it?");
    EXPECT_EQ(read_file(video), "kept");
    EXPECT_EQ(app->log->toPlainText(), log_before);
    EXPECT_TRUE(app->download_btn->isEnabled());

    // Yes replaces it.
    boxes.answer_with(QMessageBox::Yes);
    app->download_btn->click();
    ASSERT_TRUE(finished());
    EXPECT_TRUE(app->log->toPlainText().endsWith(u"--- Download complete ---\n"));
    EXPECT_NE(read_file(video), "kept");
    EXPECT_TRUE(probe(video).streams.contains(u"video:vp9"));
}

// A title with every character Windows refuses, a time of day and a trailing question
// mark: the engine writes substitutes of its own, and the question names its file.
TEST_F(DownloadFlow, OverwritingAsksAboutTheFileTheEngineWroteForAnyTitle) {
    app->thumb_var.set(false);
    analyse("marks");
    const QString title = QString::fromStdString(app->analysis->video_info()->value("title", ""));
    for (const QChar refused : u"<>:\"/\\|?*"_s)
        ASSERT_TRUE(title.contains(refused)) << title.toStdString();
    ASSERT_TRUE(title.contains(u"12:30") && title.endsWith(u'?')) << title.toStdString();
    app->download_btn->click();
    ASSERT_TRUE(finished());
    ASSERT_TRUE(app->log->toPlainText().endsWith(u"--- Download complete ---\n"));
    ASSERT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join(u' ').toStdString();
    const QString video = only_video();
    ASSERT_FALSE(video.isEmpty()) << files_in(destination.path()).join(u", ").toStdString();
    const QString name = QFileInfo(video).fileName();
    EXPECT_NE(name, sanitize_windows_filename(title) + u".mp4");

    // No leaves the file and the window as they were.
    write_file(video, "kept");
    const QString log_before = app->log->toPlainText();
    const QString status_before = app->status_var.get();
    app->download_btn->click();
    ASSERT_EQ(boxes.titles, QStringList{u"File already exists"_s});
    EXPECT_EQ(boxes.texts.front(),
              u"A file with the same name already exists.\n\n" + name + u"\n\nOverwrite it?");
    EXPECT_EQ(read_file(video), "kept");
    EXPECT_EQ(app->log->toPlainText(), log_before);
    EXPECT_EQ(app->status_var.get(), status_before);
    EXPECT_TRUE(app->download_btn->isEnabled());
    EXPECT_FALSE(app->cancel_btn->isEnabled());

    // Yes has the engine replace it.
    boxes.answer_with(QMessageBox::Yes);
    app->download_btn->click();
    ASSERT_EQ(boxes.titles.size(), 2);
    ASSERT_TRUE(finished());
    EXPECT_TRUE(app->log->toPlainText().endsWith(u"--- Download complete ---\n"));
    EXPECT_EQ(only_video(), video) << files_in(destination.path()).join(u", ").toStdString();
    EXPECT_NE(read_file(video), "kept");
    EXPECT_TRUE(probe(video).streams.contains(u"video:vp9"))
        << probe(video).streams.join(u' ').toStdString();
}

// A configuration file wherever the engine looks for one (the destination, which is its home
// path, the folder it lies in, the working folder, the user's configuration) adds nothing: a
// browser that saves a downloaded file into the destination would otherwise run commands.
TEST_F(DownloadFlow, NoConfigurationFileAddsOptions) {
    QTemporaryDir elsewhere;
    const QString user_config = elsewhere.filePath(u"config"_s);
    const QString working = elsewhere.filePath(u"working"_s);
    ASSERT_TRUE(QDir().mkpath(user_config + u"/yt-dlp"_s) && QDir().mkpath(working));
    const QStringList files{destination.filePath(u"yt-dlp.conf"_s),
                            QDir(AppPaths(dir.path()).TOOLS_DIR).filePath(u"yt-dlp.conf"_s),
                            QDir(working).filePath(u"yt-dlp.conf"_s),
                            user_config + u"/yt-dlp/config"_s};
    QStringList markers;
    for (const QString& file : files) {
        markers << elsewhere.filePath(u"marker-"_s + QString::number(markers.size()));
        write_file(file, "--exec \"touch " + markers.back().toUtf8() + "\"\n");
    }
    const QByteArray saved_config = qgetenv("XDG_CONFIG_HOME");
    const QString saved_working = QDir::currentPath();
    qputenv("XDG_CONFIG_HOME", user_config.toUtf8());
    ASSERT_TRUE(QDir::setCurrent(working));
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(saved_working);
        if (saved_config.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", saved_config);
    });

    app->thumb_var.set(false);
    analyse("plain");
    app->download_btn->click();
    ASSERT_TRUE(finished());
    const QString log = app->log->toPlainText();
    EXPECT_TRUE(log.endsWith(u"--- Download complete ---\n")) << log.toStdString();
    EXPECT_FALSE(only_video().isEmpty()) << files_in(destination.path()).join(u", ").toStdString();
    EXPECT_FALSE(log.contains(u"[Exec]")) << log.toStdString();
    for (const QString& marker : markers)
        EXPECT_FALSE(QFileInfo::exists(marker)) << marker.toStdString();
}

// Download pressed while the URL field already holds the next link, before its analysis: the
// video the window shows is saved, from the address it was analysed from, in the format chosen
// from its list; the next analysis goes on as usual.
TEST_F(DownloadFlow, DownloadSavesTheVideoTheWindowShows) {
    app->thumb_var.set(false);
    analyse("plain");
    const QString shown = app->title_var.get();
    app->url_var.set(server.watch_url(u"ok"_s));
    app->download_btn->click();
    const std::vector<DownloadRow>& rows = app->downloads->model().rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(u"Title: "_s + rows.front().title, shown);
    EXPECT_EQ(rows.front().job.url, server.watch_url(u"plain"_s));
    ASSERT_TRUE(finished());
    EXPECT_TRUE(app->log->toPlainText().endsWith(u"--- Download complete ---\n"))
        << app->log->toPlainText().toStdString();
    const QString video = only_video();
    ASSERT_EQ(QFileInfo(video).fileName(), u"Plain clip 日本語.mp4")
        << files_in(destination.path()).join(u", ").toStdString();
    EXPECT_EQ(probe(video).comment, server.watch_url(u"plain"_s));
    ASSERT_TRUE(wait_until([&] { return app->title_var.get() != shown; }, 60000));
    EXPECT_TRUE(app->download_btn->isEnabled());
}

// The audio row of a video page: its AAC alone, copied into an M4A named like the video.
TEST_F(DownloadFlow, TheSoundOfAVideoPageIsSavedAloneAsM4a) {
    analyse("plain");
    QTreeWidgetItem* audio_row =
        app->format_tree->topLevelItem(app->format_tree->topLevelItemCount() - 1);
    ASSERT_EQ(audio_row->text(5), TESTBENCH_AAC);
    app->format_tree->setCurrentItem(audio_row);
    app->download_btn->click();
    ASSERT_TRUE(finished());
    const QString log = app->log->toPlainText();
    EXPECT_TRUE(log.contains(
        u"--- Download started: audio only / AAC / format 140 / Plain clip 日本語.m4a ---"))
        << log.toStdString();
    EXPECT_TRUE(log.endsWith(u"--- Download complete ---\n")) << log.toStdString();
    EXPECT_TRUE(statuses.contains(u"Extracting audio…")) << statuses_text().toStdString();
    EXPECT_FALSE(statuses.contains(u"Merging video and audio…")) << statuses_text().toStdString();
    EXPECT_FALSE(statuses.contains(u"Preparing MP4…")) << statuses_text().toStdString();
    EXPECT_EQ(statuses.last(), u"Complete");
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();

    EXPECT_TRUE(only_video().isEmpty()) << files_in(destination.path()).join(u", ").toStdString();
    const QString sound = only_file(QStringLiteral("*.m4a"));
    ASSERT_EQ(QFileInfo(sound).fileName(), u"Plain clip 日本語.m4a")
        << files_in(destination.path()).join(u", ").toStdString();
    const MediaFile file = probe(sound);
    EXPECT_EQ(file.streams, (QStringList{u"audio:aac"_s, u"cover:mjpeg"_s}));
    EXPECT_EQ(file.artist, QString(TESTBENCH_UPLOADER));
    EXPECT_EQ(file.comment, server.watch_url(QStringLiteral("plain")));

    // The question before replacing it names the M4A.
    write_file(sound, "kept");
    app->download_btn->click();
    ASSERT_EQ(boxes.titles, QStringList{u"File already exists"_s});
    EXPECT_EQ(boxes.texts.front(), u"A file with the same name already exists.\n\n"
                                   u"Plain clip 日本語.m4a\n\nOverwrite it?");
    EXPECT_EQ(read_file(sound), "kept");
}

// A music page with sound alone: its best row, AAC, is copied without re-encoding.
TEST_F(DownloadFlow, APageWithSoundAloneIsSavedAsM4aWithItsAacCopied) {
    analyse("audio");
    ASSERT_TRUE(app->_selected_format());
    ASSERT_EQ(app->_selected_format()->format_id, TESTBENCH_AAC);
    app->download_btn->click();
    ASSERT_TRUE(finished());
    EXPECT_TRUE(app->log->toPlainText().endsWith(u"--- Download complete ---\n"))
        << app->log->toPlainText().toStdString();
    EXPECT_EQ(statuses.last(), u"Complete");
    const QString sound = only_file(QStringLiteral("*.m4a"));
    ASSERT_EQ(QFileInfo(sound).fileName(), u"Plain song 日本語.m4a")
        << files_in(destination.path()).join(u", ").toStdString();
    const MediaFile file = probe(sound);
    EXPECT_EQ(file.streams, (QStringList{u"audio:aac"_s, u"cover:mjpeg"_s}));
    EXPECT_EQ(file.artist, QString(TESTBENCH_UPLOADER));
    EXPECT_EQ(file.comment, server.watch_url(QStringLiteral("audio")));
    const QByteArray served = audio_packets_md5(server.url(QStringLiteral("/media/aac.m4a")));
    ASSERT_TRUE(served.startsWith("MD5=")) << served.toStdString();
    EXPECT_EQ(audio_packets_md5(sound), served);
}

// Opus has no place in an M4A: the engine converts it to AAC and removes what it downloaded.
TEST_F(DownloadFlow, OpusIsConvertedToAac) {
    analyse("opus");
    app->download_btn->click();
    ASSERT_TRUE(finished());
    EXPECT_TRUE(app->log->toPlainText().endsWith(u"--- Download complete ---\n"))
        << app->log->toPlainText().toStdString();
    EXPECT_TRUE(statuses.contains(u"Extracting audio…")) << statuses_text().toStdString();
    const QString sound = only_file(QStringLiteral("*.m4a"));
    ASSERT_EQ(QFileInfo(sound).fileName(), u"Plain opus song 日本語.m4a")
        << files_in(destination.path()).join(u", ").toStdString();
    EXPECT_TRUE(only_file(QStringLiteral("*.webm")).isEmpty())
        << files_in(destination.path()).join(u", ").toStdString();
    const MediaFile file = probe(sound);
    EXPECT_EQ(file.streams, (QStringList{u"audio:aac"_s, u"cover:mjpeg"_s}));
    EXPECT_EQ(file.artist, QString(TESTBENCH_UPLOADER));
    EXPECT_EQ(file.comment, server.watch_url(QStringLiteral("opus")));
}

TEST_F(DownloadFlow, CancelEndsTheEngineAndTheRunFails) {
    analyse("slow");
    app->download_btn->click();
    ASSERT_TRUE(
        wait_until([&] { return app->log->toPlainText().contains(u"[download] "); }, 60000));
    ASSERT_TRUE(wait_until([&] { return !processes_naming(destination.path()).isEmpty(); }, 10000));
    app->cancel_btn->click();
    EXPECT_EQ(app->status_var.get(), u"Cancelled");
    ASSERT_TRUE(finished());
    EXPECT_TRUE(wait_until([&] { return processes_naming(destination.path()).isEmpty(); }, 10000))
        << processes_naming(destination.path()).size();
    EXPECT_EQ(statuses.last(), u"Failed");
    EXPECT_GT(statuses.lastIndexOf(u"Failed"_s), statuses.lastIndexOf(u"Cancelled"_s));
    EXPECT_TRUE(app->log->toPlainText().endsWith(u"--- Download failed ---\n"))
        << app->log->toPlainText().right(500).toStdString();
    ASSERT_EQ(boxes.titles.size(), 1);
    EXPECT_EQ(boxes.titles.front(), u"Download failed");
    EXPECT_EQ(boxes.texts.front(), GENERAL_TEXT);
    EXPECT_TRUE(app->download_btn->isEnabled());

    // Nothing goes on writing into the destination.
    QStringList sizes_before;
    for (const QString& name : files_in(destination.path()))
        sizes_before << name + u'=' + QString::number(QFileInfo(destination.filePath(name)).size());
    QTest::qWait(1000);
    QStringList sizes_after;
    for (const QString& name : files_in(destination.path()))
        sizes_after << name + u'=' + QString::number(QFileInfo(destination.filePath(name)).size());
    EXPECT_EQ(sizes_after, sizes_before);
}
