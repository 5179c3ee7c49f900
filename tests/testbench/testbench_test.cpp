#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "support/files.h"
#include "support/testbench.h"

namespace {

constexpr int ENGINE_TIMEOUT_MS = 60000;

struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QByteArray content_range;
};

HttpAnswer http_get(const QString& url, const QByteArray& range = QByteArray()) {
    QNetworkAccessManager network;
    QNetworkRequest request{QUrl(url)};
    if (!range.isEmpty())
        request.setRawHeader("Range", range);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    HttpAnswer answer;
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
        return answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.content_range = reply->rawHeader("Content-Range");
    return answer;
}

std::string text(const QByteArray& bytes) {
    return bytes.toStdString();
}

QJsonObject formats_by_id(const QJsonObject& document) {
    QJsonObject formats;
    for (const QJsonValue format : document[u"formats"].toArray())
        formats.insert(format[u"format_id"].toString(), format);
    return formats;
}

class Testbench : public testing::Test {
protected:
    static void SetUpTestSuite() {
        use_testbench_plugin();
        server_ = new MediaServer;
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server_->running()) << server_->error().toStdString(); }

    static ToolRun engine(const QStringList& arguments, const QString& working_dir = QString()) {
        return run_tool(test_engine(), arguments, ENGINE_TIMEOUT_MS, working_dir);
    }
    static QJsonObject document(const QString& id) {
        const ToolRun run =
            engine({QStringLiteral("--no-playlist"), QStringLiteral("--dump-single-json"),
                    QStringLiteral("--skip-download"), server_->watch_url(id)});
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exit_code, 0) << text(run.err);
        return QJsonDocument::fromJson(run.out).object();
    }

    static MediaServer* server_;
};

MediaServer* Testbench::server_ = nullptr;

TEST_F(Testbench, PluginGivesTheFullDocumentForOk) {
    const QJsonObject info = document(QStringLiteral("ok"));
    ASSERT_FALSE(info.isEmpty());
    EXPECT_EQ(info[u"extractor_key"].toString().toStdString(), "TavrinTestbench");
    EXPECT_EQ(info[u"title"].toString().toStdString(), testbench_title().toStdString());
    EXPECT_EQ(info[u"uploader"].toString(), TESTBENCH_UPLOADER);
    EXPECT_FALSE(info[u"channel"].toString().isEmpty());
    EXPECT_EQ(info[u"webpage_url"].toString().toStdString(),
              server_->watch_url(QStringLiteral("ok")).toStdString());
    EXPECT_EQ(info[u"thumbnail"].toString().toStdString(),
              server_->url(QStringLiteral("/thumb.jpg")).toStdString());

    const QString h264_url = server_->url(QStringLiteral("/media/h264-144.mp4"));
    const ToolRun probe =
        run_tool(QStringLiteral("ffprobe"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                  QStringLiteral("format=duration"), QStringLiteral("-of"),
                  QStringLiteral("csv=p=0"), h264_url});
    ASSERT_EQ(probe.exit_code, 0) << text(probe.err);
    EXPECT_EQ(info[u"duration"].toInt(-1), qRound(probe.out.trimmed().toDouble()));

    const QJsonObject formats = formats_by_id(info);
    EXPECT_EQ(formats.size(), 5);
    struct Expected {
        QLatin1StringView id;
        QLatin1StringView codec_prefix;
        const char* stream;
        int height;
        bool exact_size;
    };
    for (const Expected& expected :
         {Expected{TESTBENCH_H264_144, QLatin1StringView("avc1"), "video:h264", 144, true},
          Expected{TESTBENCH_H264_240, QLatin1StringView("avc1"), "video:h264", 240, false},
          Expected{TESTBENCH_VP9_144, QLatin1StringView("vp9"), "video:vp9", 144, false},
          Expected{TESTBENCH_VP9_240, QLatin1StringView("vp9"), "video:vp9", 240, true}}) {
        SCOPED_TRACE(expected.id.data());
        const QJsonObject format = formats[expected.id].toObject();
        ASSERT_FALSE(format.isEmpty());
        EXPECT_TRUE(format[u"vcodec"].toString().startsWith(expected.codec_prefix));
        EXPECT_EQ(format[u"acodec"].toString(), u"none");
        EXPECT_EQ(format[u"height"].toInt(), expected.height);
        EXPECT_EQ(format[u"dynamic_range"].toString(), u"SDR");
        const QString media_url = format[u"url"].toString();
        const HttpAnswer media = http_get(media_url);
        ASSERT_EQ(media.status, 200);
        EXPECT_EQ(stream_summary(media_url), QStringList{QString::fromLatin1(expected.stream)});
        if (expected.exact_size) {
            EXPECT_EQ(format[u"filesize"].toInteger(), media.body.size());
            // No bit rate: Debian's engine leaves the member out, today's writes null.
            EXPECT_TRUE(format[u"tbr"].isUndefined() || format[u"tbr"].isNull());
        } else {
            EXPECT_FALSE(format.contains(u"filesize"));
            EXPECT_GT(format[u"tbr"].toDouble(), 0.0);
        }
    }
    const QJsonObject audio = formats[TESTBENCH_AAC].toObject();
    EXPECT_EQ(audio[u"vcodec"].toString(), u"none");
    EXPECT_TRUE(audio[u"acodec"].toString().startsWith(u"mp4a"));
    EXPECT_EQ(audio[u"filesize"].toInteger(), http_get(audio[u"url"].toString()).body.size());
}

TEST_F(Testbench, PagesWithSoundAloneHaveNoVideoFormat) {
    const QJsonObject audio = formats_by_id(document(QStringLiteral("audio")));
    ASSERT_EQ(audio.keys(), (QStringList{TESTBENCH_AAC, TESTBENCH_PODCAST}));
    EXPECT_EQ(audio[TESTBENCH_AAC][u"vcodec"].toString(), u"none");
    const QJsonObject podcast = audio[TESTBENCH_PODCAST].toObject();
    EXPECT_FALSE(podcast.contains(u"vcodec"));
    EXPECT_EQ(podcast[u"ext"].toString(), u"mp3");
    EXPECT_EQ(stream_summary(podcast[u"url"].toString()), QStringList{QStringLiteral("audio:mp3")});

    const QJsonObject opus = formats_by_id(document(QStringLiteral("opus")));
    ASSERT_EQ(opus.keys(), QStringList{TESTBENCH_OPUS});
    const QJsonObject format = opus[TESTBENCH_OPUS].toObject();
    EXPECT_EQ(format[u"vcodec"].toString(), u"none");
    EXPECT_EQ(format[u"acodec"].toString(), u"opus");
    EXPECT_EQ(format[u"filesize"].toInteger(), http_get(format[u"url"].toString()).body.size());
    EXPECT_EQ(stream_summary(format[u"url"].toString()), QStringList{QStringLiteral("audio:opus")});
}

TEST_F(Testbench, SlowIdSendsItsMediaThroughTheSlowPath) {
    const QJsonObject formats = formats_by_id(document(QStringLiteral("slow")));
    ASSERT_EQ(formats.size(), 5);
    for (const QJsonValue format : formats)
        EXPECT_TRUE(
            format[u"url"].toString().startsWith(server_->url(QStringLiteral("/slow/media/"))))
            << format[u"url"].toString().toStdString();
}

// A list is answered from its page: every entry points at its video's page with the title
// and duration that video has, without opening it; under --no-playlist a video that also
// names a list is that video.
TEST_F(Testbench, ListsAreAnsweredFromTheirPageAlone) {
    const ToolRun run =
        engine({QStringLiteral("--flat-playlist"), QStringLiteral("--dump-single-json"),
                server_->url(QStringLiteral("/playlist/list-4-fail2-slow3"))});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exit_code, 0) << text(run.err);
    const QJsonObject list = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(list[u"_type"].toString(), u"playlist");
    EXPECT_EQ(list[u"title"].toString(), QStringLiteral("Test list of 4 日本語"));
    EXPECT_EQ(list[u"uploader"].toString(), TESTBENCH_UPLOADER);
    const QJsonArray entries = list[u"entries"].toArray();
    ASSERT_EQ(entries.size(), 4);
    const char* ids[] = {"item1", "goneitem2", "slowitem3", "item4"};
    for (int index = 0; index < 4; ++index) {
        const QJsonObject entry = entries[index].toObject();
        EXPECT_EQ(entry[u"_type"].toString(), u"url");
        EXPECT_EQ(entry[u"url"].toString(), server_->watch_url(QString::fromLatin1(ids[index])));
        EXPECT_EQ(entry[u"title"].toString(), QStringLiteral("List clip %1 日本語").arg(index + 1));
        EXPECT_EQ(entry[u"duration"].toInt(), 4);
    }
    const QJsonObject opened = document(QStringLiteral("item4"));
    EXPECT_EQ(opened[u"title"].toString(), QStringLiteral("List clip 4 日本語"));
    EXPECT_EQ(opened[u"duration"].toInt(), 4);
    EXPECT_TRUE(formats_by_id(document(QStringLiteral("slowitem3")))[TESTBENCH_AAC][u"url"]
                    .toString()
                    .startsWith(server_->url(QStringLiteral("/slow/media/"))));
    const ToolRun gone = engine(
        {QStringLiteral("--dump-single-json"), server_->watch_url(QStringLiteral("goneitem2"))});
    EXPECT_EQ(gone.exit_code, 1);
    EXPECT_TRUE(gone.err.contains("Video unavailable")) << text(gone.err);
    EXPECT_EQ(document(QStringLiteral("plain?list=list-3"))[u"title"].toString(),
              QStringLiteral("Plain clip 日本語"));
}

TEST_F(Testbench, ThumbnailIdsPointAtTheirTraps) {
    const struct {
        const char* id;
        const char* path;
    } cases[] = {{"thumbfail", "/status/404"},
                 {"notimage", "/not-an-image.jpg"},
                 {"playlistthumb", "/playlist.jpg"},
                 {"passwdthumb", "/passwd-playlist.jpg"}};
    for (const auto& one : cases) {
        const QJsonObject info = document(QString::fromLatin1(one.id));
        EXPECT_EQ(info[u"thumbnail"].toString().toStdString(),
                  server_->url(QString::fromLatin1(one.path)).toStdString());
    }
    const QJsonObject bare = document(QStringLiteral("nothumb"));
    ASSERT_FALSE(bare.isEmpty());
    EXPECT_FALSE(bare.contains(u"thumbnail"));
    EXPECT_FALSE(bare.contains(u"thumbnails"));
}

TEST_F(Testbench, RealDownloadMergesOneVideoFormatAndBestAudioIntoMp4) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const ToolRun run = engine({QStringLiteral("--no-playlist"), QStringLiteral("-f"),
                                TESTBENCH_H264_144 + QStringLiteral("+bestaudio/best"),
                                QStringLiteral("--merge-output-format"), QStringLiteral("mp4"),
                                QStringLiteral("-o"), QStringLiteral("%(title)s.%(ext)s"),
                                server_->watch_url(QStringLiteral("ok"))},
                               folder.path());
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exit_code, 0) << text(run.err);
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(u'|').toStdString();
    EXPECT_TRUE(files.first().endsWith(u".mp4"));
    EXPECT_TRUE(files.first().contains(QStringLiteral("日本語")));
    EXPECT_EQ(stream_summary(folder.filePath(files.first())),
              (QStringList{QStringLiteral("video:h264"), QStringLiteral("audio:aac")}));
}

TEST_F(Testbench, MissingFormatIsReportedByTheEngine) {
    const ToolRun run =
        engine({QStringLiteral("-f"), QStringLiteral("9999"), QStringLiteral("--skip-download"),
                server_->watch_url(QStringLiteral("ok"))});
    ASSERT_TRUE(run.finished);
    EXPECT_NE(run.exit_code, 0);
    EXPECT_TRUE(run.err.contains("Requested format is not available")) << text(run.err);
}

TEST_F(Testbench, FailingIdsExitWithTheEngineText) {
    const struct {
        const char* id;
        std::vector<const char*> fragments;
    } cases[] = {{"bot", {"Sign in to confirm", "not a bot"}},
                 {"private", {"Private video", "granted access"}},
                 {"unavailable", {"Video unavailable"}}};
    for (const auto& one : cases) {
        SCOPED_TRACE(one.id);
        const ToolRun run =
            engine({QStringLiteral("--no-playlist"), QStringLiteral("--dump-single-json"),
                    server_->watch_url(QString::fromLatin1(one.id))});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exit_code, 1);
        // Today's engine may warn first, as about its own age.
        const QByteArray error = "ERROR: [TavrinTestbench] " + QByteArray(one.id) + ": ";
        EXPECT_TRUE(run.err.startsWith(error) || run.err.contains(QByteArray("\n" + error)))
            << text(run.err);
        for (const char* fragment : one.fragments)
            EXPECT_TRUE(run.err.contains(fragment)) << text(run.err);
    }
}

TEST_F(Testbench, StatusPathAnswersWithThatCode) {
    EXPECT_EQ(http_get(server_->url(QStringLiteral("/status/404"))).status, 404);
    EXPECT_EQ(http_get(server_->url(QStringLiteral("/status/503"))).status, 503);
}

TEST_F(Testbench, MediaAnswersRangeRequestsOnBothPaths) {
    const HttpAnswer whole = http_get(server_->url(QStringLiteral("/media/aac.m4a")));
    ASSERT_EQ(whole.status, 200);
    ASSERT_GT(whole.body.size(), 200);
    for (const QString& path :
         {QStringLiteral("/media/aac.m4a"), QStringLiteral("/slow/media/aac.m4a")}) {
        const HttpAnswer part = http_get(server_->url(path), "bytes=100-199");
        EXPECT_EQ(part.status, 206);
        EXPECT_EQ(part.body, whole.body.mid(100, 100));
        EXPECT_EQ(text(part.content_range), "bytes 100-199/" + std::to_string(whole.body.size()));
    }
}

TEST_F(Testbench, DisguisedPlaylistFoolsOnlyAConversionThatLetsFfmpegGuess) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString thumbnail = folder.filePath(QStringLiteral("thumbnail.jpg"));
    const HttpAnswer playlist = http_get(server_->url(QStringLiteral("/playlist.jpg")));
    ASSERT_EQ(playlist.status, 200);
    ASSERT_TRUE(playlist.body.startsWith("#EXTM3U"));
    write_file(thumbnail, playlist.body);

    const auto convert = [&](const QStringList& input_options, const QString& name) {
        const QString output = folder.filePath(name);
        run_tool(
            QStringLiteral("ffmpeg"),
            QStringList{QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error")}
                << input_options
                << QStringList{QStringLiteral("-i"), thumbnail, QStringLiteral("-frames:v"),
                               QStringLiteral("1"), QStringLiteral("-update"), QStringLiteral("1"),
                               output});
        return QFileInfo(output).size() > 0;
    };
    // Guessing follows the playlist to the server's red canary picture; naming the image
    // format refuses the text.
    EXPECT_TRUE(convert({}, QStringLiteral("guessed.png")));
    EXPECT_FALSE(convert({QStringLiteral("-f"), QStringLiteral("image2"), QStringLiteral("-c:v"),
                          QStringLiteral("mjpeg")},
                         QStringLiteral("named.png")));
    EXPECT_EQ(stream_summary(server_->url(QStringLiteral("/thumb.jpg"))),
              QStringList{QStringLiteral("video:mjpeg")});
}

TEST(TestbenchTools, RealToolsAreLinkedIntoTheAppFolder) {
    QTemporaryDir app;
    ASSERT_TRUE(link_real_tools(app.path()));
    for (const QString& tool :
         {QStringLiteral("yt-dlp"), QStringLiteral("ffmpeg"), QStringLiteral("ffprobe")}) {
        const QFileInfo link(app.filePath(QStringLiteral("tools/") + tool));
        EXPECT_TRUE(link.isSymLink());
        const QString real =
            tool == u"yt-dlp" ? test_engine() : QStandardPaths::findExecutable(tool);
        EXPECT_EQ(link.symLinkTarget().toStdString(),
                  QFileInfo(real).absoluteFilePath().toStdString());
    }
    const ToolRun version =
        run_tool(app.filePath(QStringLiteral("tools/yt-dlp")), {QStringLiteral("--version")});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_FALSE(version.out.trimmed().isEmpty());
}

TEST(TestbenchTools, FakeToolReplacesTheLinkWithoutTouchingItsTarget) {
    QTemporaryDir app;
    ASSERT_TRUE(link_real_tools(app.path()));
    const QString linked_engine = test_engine();
    const QByteArray engine_before = read_file(linked_engine);
    ASSERT_TRUE(write_fake_tool(app.path(), QStringLiteral("yt-dlp"),
                                "echo \"fake $1\"; echo oops >&2; exit 7"));
    const QString fake = app.filePath(QStringLiteral("tools/yt-dlp"));
    EXPECT_FALSE(QFileInfo(fake).isSymLink());
    EXPECT_EQ(read_file(linked_engine), engine_before);
    const ToolRun run = run_tool(fake, {QStringLiteral("--version")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exit_code, 7);
    EXPECT_EQ(text(run.out), "fake --version\n");
    EXPECT_EQ(text(run.err), "oops\n");
}

TEST(TestbenchTools, PluginFolderLeadsPythonPathOnce) {
    const bool was_set = qEnvironmentVariableIsSet("PYTHONPATH");
    const QByteArray saved = qgetenv("PYTHONPATH");
    qputenv("PYTHONPATH", "/elsewhere");
    use_testbench_plugin();
    use_testbench_plugin();
    EXPECT_EQ(text(qgetenv("PYTHONPATH")),
              text(QFile::encodeName(testbench_dir()) + ":/elsewhere"));
    EXPECT_TRUE(QFileInfo::exists(testbench_dir() +
                                  QStringLiteral("/yt_dlp_plugins/extractor/tavrin_testbench.py")));
    if (was_set)
        qputenv("PYTHONPATH", saved);
    else
        qunsetenv("PYTHONPATH");
}

} // namespace
