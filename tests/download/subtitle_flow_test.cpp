#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "support/real_engine_flow.h"

using namespace Qt::StringLiterals;

namespace {

const QString VIDEO = QStringLiteral("Plain clip 日本語.mp4");

// ffprobe's streams of a media file as "subtitle:mov_text:jpn", "cover:mjpeg:".
QStringList tracks(const QString& path) {
    const ToolRun run =
        run_tool(QStringLiteral("ffprobe"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                  QStringLiteral("stream=codec_type,codec_name:stream_tags=language:stream_"
                                 "disposition=attached_pic"),
                  QStringLiteral("-of"), QStringLiteral("json"), path});
    QStringList found;
    for (const QJsonValue stream : QJsonDocument::fromJson(run.out)[u"streams"_s].toArray()) {
        const QJsonObject object = stream.toObject();
        const bool cover = object[u"disposition"_s][u"attached_pic"_s].toInt() == 1;
        found << (cover ? u"cover"_s : object[u"codec_type"_s].toString()) + u':' +
                     object[u"codec_name"_s].toString() + u':' +
                     object[u"tags"_s][u"language"_s].toString();
    }
    return found;
}

// The first text track of an MP4 as ffmpeg reads it back, in SRT form.
QString text_track(const QString& path) {
    return QString::fromUtf8(
        run_tool(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                  QStringLiteral("-i"), path, QStringLiteral("-map"), QStringLiteral("0:s:0"),
                  QStringLiteral("-f"), QStringLiteral("srt"), QStringLiteral("-")})
            .out);
}

// The real engine and ffmpeg against the test bench's pages with subtitles.
class SubtitleFlow : public RealEngineFlow {
protected:
    QStringList offered() const {
        QStringList texts;
        for (int index = 0; index < app->subtitle_combo->count(); ++index)
            texts << app->subtitle_combo->itemText(index);
        return texts;
    }

    // The arrow keys move a closed drop-down's choice as a click on an entry would.
    static void choose(QComboBox* combo, int steps) {
        for (int step = 0; step < steps; ++step)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    // What a download saved, without the thumbnail file the engine keeps beside each video.
    QStringList files() const {
        return QDir(destination.path()).entryList({u"*.mp4"_s, u"*.srt"_s}, QDir::Files);
    }
    QString statuses_text() const { return statuses.join(u" | "); }
};

} // namespace

// The creator's languages by name, then the generated one; the choice is the preference the
// settings keep. The text track replaces the .srt, and the cover stays.
TEST_F(SubtitleFlow, InTheVideoTheyAreAnMp4TextTrackTaggedWithTheirLanguage) {
    start();
    analyse(u"/watch/plain"_s);
    EXPECT_EQ(offered(), QStringList{u"None"_s});
    EXPECT_FALSE(app->subtitle_combo->isEnabled());
    analyse(u"/watch/subs"_s);
    ASSERT_EQ(offered(), (QStringList{u"None"_s, u"English (en)"_s, u"Japanese (ja)"_s,
                                      u"French (fr), automatic"_s}));
    EXPECT_EQ(app->subtitle_combo->currentIndex(), 0);
    ASSERT_TRUE(app->subtitle_combo->isEnabled());
    choose(app->subtitle_combo, 2);
    EXPECT_EQ(app->subtitle_way_combo->currentText(), u"In the video");
    download();
    EXPECT_TRUE(statuses.contains(u"Embedding subtitles…")) << statuses_text().toStdString();
    EXPECT_EQ(statuses.last(), u"Complete");
    EXPECT_TRUE(log().contains(u"[Subtitles] ja subtitles embedded in the video\n"))
        << log().toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(files(), QStringList{VIDEO});
    const QStringList streams = tracks(file(VIDEO));
    EXPECT_TRUE(streams.contains(u"subtitle:mov_text:jpn")) << streams.join(u' ').toStdString();
    EXPECT_TRUE(streams.contains(u"cover:mjpeg:")) << streams.join(u' ').toStdString();
    EXPECT_TRUE(text_track(file(VIDEO)).contains(u"テストベンチの字幕です"))
        << text_track(file(VIDEO)).toStdString();
    const QByteArray settings = read_file(dir.file(QStringLiteral("settings.json")));
    EXPECT_TRUE(settings.contains("\"subtitle_language\": \"ja\"")) << settings.constData();
}

// The generated French, as a file named like the video with the language before ".srt".
TEST_F(SubtitleFlow, AsAFileTheSrtLiesBesideTheVideo) {
    start({{"subtitle_language", "fr"}, {"subtitle_way", "file"}});
    analyse(u"/watch/subs"_s);
    EXPECT_EQ(app->subtitle_combo->currentText(), u"French (fr), automatic");
    EXPECT_EQ(app->subtitle_way_combo->currentText(), u"As a file (.srt)");
    download();
    EXPECT_EQ(statuses.last(), u"Complete");
    const QString srt = QStringLiteral("Plain clip 日本語.fr.srt");
    EXPECT_EQ(files(), (QStringList{srt, VIDEO}));
    EXPECT_TRUE(log().contains(u"[Subtitles] fr subtitles saved as " + srt)) << log().toStdString();
    const QString cues = QString::fromUtf8(read_file(file(srt)));
    EXPECT_TRUE(cues.contains(u"00:00:00,500 --> 00:00:03,000\nBonjour du banc d'essai"))
        << cues.toStdString();
    EXPECT_FALSE(tracks(file(VIDEO)).join(u' ').contains(u"subtitle:"));

    // The sound alone gets the file whatever "How" says: M4A holds no text track here.
    app->subtitle_way_combo->setCurrentIndex(0);
    app->format_tree->setCurrentItem(
        app->format_tree->topLevelItem(app->format_tree->topLevelItemCount() - 1));
    statuses.clear();
    download();
    EXPECT_EQ(statuses.last(), u"Complete");
    EXPECT_FALSE(statuses.contains(u"Embedding subtitles…")) << statuses_text().toStdString();
    EXPECT_EQ(log().count(u"[Subtitles] fr subtitles saved as " + srt), 2) << log().toStdString();
    EXPECT_EQ(tracks(file(u"Plain clip 日本語.m4a"_s)),
              (QStringList{u"audio:aac:und"_s, u"cover:mjpeg:"_s}));
}

// Subtitles whose address answers 404, and subtitles that no conversion takes: the video is
// saved each time, and the log and the status say why it has none.
TEST_F(SubtitleFlow, SubtitlesThatCannotBeFetchedOrConvertedLeaveTheVideoSavedAndSaySo) {
    const struct {
        const char* language;
        const char* name;
        const char* reason;
    } cases[] = {{"en", "English (en)", "HTTP Error 404: Not Found"},
                 {"de", "German (de)", "Output file #0 does not contain any stream"}};
    start({{"subtitle_language", "en"}});
    boxes.answer_with(QMessageBox::Yes);
    analyse(u"/watch/subfail"_s);
    EXPECT_EQ(app->subtitle_combo->currentText(), u"English (en)");
    for (const auto& c : cases) {
        const QString language = QString::fromLatin1(c.language);
        const QString reason = QString::fromLatin1(c.reason);
        app->subtitle_combo->setCurrentIndex(app->subtitle_combo->findData(language));
        ASSERT_EQ(app->subtitle_combo->currentText(), QString::fromLatin1(c.name));
        download();
        EXPECT_EQ(statuses.last(),
                  u"Complete, without subtitles (" + QString::fromLatin1(c.name) + u"): " + reason);
        EXPECT_TRUE(log().contains(u"--- Download complete ---\n[Subtitles] " + language +
                                   u" subtitles are missing: " + reason + u'\n'))
            << log().toStdString();
        EXPECT_TRUE(files().contains(VIDEO)) << files().join(u' ').toStdString();
        EXPECT_TRUE(tracks(file(VIDEO)).contains(u"video:vp9:und"))
            << tracks(file(VIDEO)).join(u' ').toStdString();
    }
    // No box but the question to replace the first video's file told of anything.
    EXPECT_EQ(boxes.titles, QStringList{u"File already exists"_s});
}

// A list's videos take the preferred language: the one that offers it gets its file, the one
// that does not is saved without, and the log tells of each.
TEST_F(SubtitleFlow, AListsVideosGetThePreferredLanguageWhereTheyOfferIt) {
    start({{"subtitle_language", "ja"}, {"subtitle_way", "file"}});
    analyse(u"/playlist/list-2-subs1"_s);
    EXPECT_EQ(app->subtitle_combo->currentText(), u"Japanese (ja)");
    download();
    EXPECT_EQ(statuses.last(), u"Finished: 2 saved, 0 skipped, 0 failed");
    EXPECT_EQ(files(), (QStringList{u"List clip 1 日本語.ja.srt"_s, u"List clip 1 日本語.mp4"_s,
                                    u"List clip 2 日本語.mp4"_s}));
    EXPECT_TRUE(log().contains(u"[Subtitles] List clip 1 日本語: ja subtitles saved as List clip "
                               u"1 日本語.ja.srt\n"))
        << log().toStdString();
    EXPECT_TRUE(log().contains(u"[Subtitles] List clip 2 日本語: the video offers no ja "
                               u"subtitles; saved without them\n"))
        << log().toStdString();
}

// An .srt of the user's with the name the subtitles take: the video gets the subtitles it
// offers, and the user's file is neither written over nor removed, whichever the way; nothing
// of the run's is left behind.
TEST_F(SubtitleFlow, AFileOfTheUsersOfTheSameNameIsLeftAsItWas) {
    const QString srt = u"Plain clip 日本語.ja.srt"_s;
    const QByteArray users = "1\n00:00:00,000 --> 00:00:01,000\nThe user's own words\n";
    start({{"subtitle_language", "ja"}});
    write_file(file(srt), users);
    analyse(u"/watch/subs"_s);
    ASSERT_EQ(app->subtitle_combo->currentText(), u"Japanese (ja)");
    download();
    EXPECT_TRUE(log().contains(u"[Subtitles] ja subtitles embedded in the video\n"))
        << log().toStdString();
    EXPECT_EQ(read_file(file(srt)), users);
    EXPECT_TRUE(text_track(file(VIDEO)).contains(u"テストベンチの字幕です"))
        << text_track(file(VIDEO)).toStdString();

    // As a file: the one there stays, as the engine keeps a file it finds.
    QFile::remove(file(VIDEO));
    app->subtitle_way_combo->setCurrentIndex(app->subtitle_way_combo->findData(u"file"_s));
    ASSERT_EQ(app->subtitle_way_combo->currentText(), u"As a file (.srt)");
    download();
    EXPECT_TRUE(log().endsWith(u"[Subtitles] ja subtitles saved as " + srt + u'\n'))
        << log().toStdString();
    EXPECT_EQ(read_file(file(srt)), users);
    EXPECT_EQ(files(), (QStringList{srt, VIDEO}));
    EXPECT_EQ(QDir(destination.path()).entryList({u".tavrin-*"_s}, QDir::AllEntries | QDir::Hidden),
              QStringList{});
}

// Runs once, with Debian's engine: what it checks happens after the engine's runs.
class SubtitleEmbedding : public SubtitleFlow {};

// ffmpeg fails to add the track: the video stays as the engine saved it, the .srt stays beside
// it, and the log and the status say so. Only ffmpeg's run that embeds fails; the engine's own
// runs of it go on to the real one.
TEST_F(SubtitleEmbedding, SubtitlesThatCannotBeEmbeddedStayBesideTheVideo) {
    start({{"subtitle_language", "ja"}});
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    ASSERT_FALSE(ffmpeg.isEmpty());
    ASSERT_TRUE(write_fake_tool(dir.path(), QStringLiteral("ffmpeg"),
                                "case \"$*\" in *mov_text*) echo 'Invalid argument' >&2; exit 1;; "
                                "esac\nexec '" +
                                    ffmpeg.toUtf8() + "' \"$@\""));
    analyse(u"/watch/subs"_s);
    ASSERT_EQ(app->subtitle_combo->currentText(), u"Japanese (ja)");
    download();
    EXPECT_EQ(statuses.last(), u"Complete, without subtitles (Japanese (ja)): Invalid argument");
    EXPECT_TRUE(log().contains(u"[Subtitles] ja subtitles are missing: Invalid argument (the file "
                               u"Plain clip 日本語.ja.srt is kept beside the video)\n"))
        << log().toStdString();
    EXPECT_EQ(files(), (QStringList{u"Plain clip 日本語.ja.srt"_s, VIDEO}));
    EXPECT_TRUE(tracks(file(VIDEO)).contains(u"video:vp9:und"));
}
