#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "analysis/playlist_model.h"
#include "analysis/playlist_page.h"
#include "download/download_list_model.h"
#include "download/download_session.h"
#include "support/real_engine_flow.h"

using namespace Qt::StringLiterals;

namespace {

const QString CJK = u"日本語の長い題名"_s;

// A page of the test bench with a title far beyond what a file name takes, and the stem of its
// file: the title as the engine makes it safe, cut to the 180 bytes a stem has in a short folder,
// beside the room for what the engine adds to it while it works.
struct LongTitle {
    const char* id;
    QString title;
    QString stem;
    // Saved once more as the sound alone, its subtitles beside it.
    bool sound_alone = false;
};

const LongTitle LONG_TITLES[] = {
    {"longcjk", CJK.repeated(250), CJK.repeated(7) + u"日本語の"_s, true},
    {"longascii", u"Long ASCII title "_s.repeated(300).left(5000),
     u"Long ASCII title "_s.repeated(10) + u"Long ASCII"_s},
    // Each colon becomes a full-width one of three bytes, and one more would pass the budget.
    {"longmarks", u"Part:"_s.repeated(1000), u"Part："_s.repeated(25) + u"Part"_s},
};

// ffprobe's text tracks of a media file, each as "<codec>:<language>".
QStringList text_tracks(const QString& path) {
    const ToolRun run =
        run_tool(QStringLiteral("ffprobe"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                  QStringLiteral("s"), QStringLiteral("-show_entries"),
                  QStringLiteral("stream=codec_name:stream_tags=language"), QStringLiteral("-of"),
                  QStringLiteral("json"), path});
    QStringList found;
    for (const QJsonValue stream : QJsonDocument::fromJson(run.out)[u"streams"_s].toArray())
        found << stream[u"codec_name"_s].toString() + u':' +
                     stream[u"tags"_s][u"language"_s].toString();
    return found;
}

// The tags of a media file's container, as ffprobe reads them.
QJsonObject container_tags(const QString& path) {
    const ToolRun run = run_tool(QStringLiteral("ffprobe"),
                                 {QStringLiteral("-v"), QStringLiteral("error"),
                                  QStringLiteral("-show_entries"), QStringLiteral("format_tags"),
                                  QStringLiteral("-of"), QStringLiteral("json"), path});
    return QJsonDocument::fromJson(run.out)[u"format"_s][u"tags"_s].toObject();
}

// The real engine and ffmpeg against the test bench's pages of long titles.
class LongTitleFlow : public RealEngineFlow {
protected:
    // A list's long videos take their time, several at once.
    void download() { RealEngineFlow::download(280000); }

    // The file column of each row of the download list.
    QStringList listed_files() const {
        QStringList names;
        for (const DownloadRow& row : app->downloads->model().rows())
            names << row.job.file_name;
        return names;
    }

    QStringList files() const { return QDir(destination.path()).entryList(QDir::Files); }
};

} // namespace

// The analysis lists each page; the download saves it under a name that fits, the MP4 with the
// Japanese subtitles in it, and what the engine left beside it is named from the same stem; the
// overwrite question finds the file the second time.
TEST_F(LongTitleFlow, AnyTitleIsSavedUnderANameThatFitsAndFoundTheSecondTime) {
    start({{"subtitle_language", "ja"}});
    for (const LongTitle& page : LONG_TITLES) {
        SCOPED_TRACE(page.id);
        analyse(u"/watch/"_s + QString::fromLatin1(page.id));
        EXPECT_EQ(app->title_var.get(), u"Title: " + page.title);
        EXPECT_EQ(app->format_tree->topLevelItemCount(), 5);
        ASSERT_EQ(app->subtitle_combo->currentText(), u"Japanese (ja)");
        const QStringList before = files();
        statuses.clear();
        download();
        EXPECT_EQ(statuses.last(), u"Complete") << log().toStdString();
        EXPECT_TRUE(log().endsWith(u"[Subtitles] ja subtitles embedded in the video\n"))
            << log().right(2000).toStdString();

        const QString video = page.stem + u".mp4";
        EXPECT_LE(video.toUtf8().size(), 255);
        EXPECT_EQ(listed_files().last(), video);
        QStringList added = files();
        for (const QString& name : before)
            added.removeOne(name);
        EXPECT_EQ(added, (QStringList{page.stem + u".jpg", video}));
        EXPECT_EQ(text_tracks(file(video)), QStringList{u"mov_text:jpn"_s});
        // The field the name is cut from is the app's own: the title in the file stays whole.
        const QJsonObject tags = container_tags(file(video));
        EXPECT_EQ(tags[u"title"_s].toString(), page.title);
        EXPECT_EQ(tags[u"artist"_s].toString(), TESTBENCH_UPLOADER);
        EXPECT_FALSE(QJsonDocument(tags).toJson().contains("tavrin_file_stem"));

        const qsizetype rows = listed_files().size();
        app->download_btn->click();
        EXPECT_EQ(boxes.titles.last(), u"File already exists");
        EXPECT_EQ(boxes.texts.last(),
                  u"A file with the same name already exists.\n\n" + video + u"\n\nOverwrite it?");
        EXPECT_EQ(listed_files().size(), rows);

        if (!page.sound_alone)
            continue;
        app->format_tree->setCurrentItem(
            app->format_tree->topLevelItem(app->format_tree->topLevelItemCount() - 1));
        download();
        const QString sound = page.stem + u".m4a";
        const QString srt = page.stem + u".ja.srt";
        EXPECT_EQ(listed_files().last(), sound);
        EXPECT_TRUE(QFileInfo::exists(file(sound))) << files().join(u'\n').toStdString();
        EXPECT_TRUE(log().endsWith(u"[Subtitles] ja subtitles saved as " + srt + u'\n'))
            << log().right(2000).toStdString();
        EXPECT_TRUE(QFileInfo::exists(file(srt))) << files().join(u'\n').toStdString();
    }
}

// A list's video of a long title: its row, its file and its subtitles take the cut name, and
// the question about existing files finds it the second time.
TEST_F(LongTitleFlow, AListsVideoOfALongTitleIsSavedAndFoundTheSecondTime) {
    start({{"subtitle_language", "ja"}, {"subtitle_way", "file"}, {"embed_thumbnail", false}});
    app->url_var.set(server.url(u"/playlist/list-2-long1"_s));
    ASSERT_TRUE(wait_until([&] { return app->download_btn->isEnabled(); }, 60000))
        << log().toStdString();
    const QString title = u"List clip 1 "_s + CJK.repeated(250);
    ASSERT_EQ(app->playlist_page->model()->rowCount(), 2);
    EXPECT_EQ(app->playlist_page->model()->entries()[0].title, title);
    download();
    EXPECT_EQ(statuses.last(), u"Finished: 2 saved, 0 skipped, 0 failed") << log().toStdString();
    const QString stem = u"List clip 1 "_s + CJK.repeated(7);
    const QString second = u"List clip 2 日本語.mp4"_s;
    EXPECT_EQ(listed_files(), (QStringList{stem + u".mp4", second}));
    EXPECT_EQ(files(), (QStringList{stem + u".ja.srt", stem + u".mp4", second}));
    EXPECT_TRUE(
        log().contains(u"[Subtitles] " + title + u": ja subtitles saved as " + stem + u".ja.srt\n"))
        << log().right(2000).toStdString();

    download();
    ASSERT_EQ(boxes.titles.size(), 3) << boxes.titles.join(u", ").toStdString();
    EXPECT_EQ(boxes.texts[1], u"2 of the chosen videos already have a file of the same name in "
                              u"the destination folder:\n\n" +
                                  stem + u".mp4\n" + second +
                                  u"\n\nReplace them all, skip them, or stop?");
    EXPECT_EQ(boxes.texts[2], u"Saved: 0\nSkipped (file exists): 2\nFailed: 0");
}
