#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "base/paths.h"
#include "download/download_session.h"
#include "engine/tool_set.h"
#include "support/qt_printers.h"
#include "support/scratch_app_dir.h"
#include "support/testbench.h"

using namespace Qt::StringLiterals;

namespace {

const QString CLIP = u"Plain clip 日本語"_s;
const QString SONG = u"Plain song 日本語"_s;
// The test bench's clip and its SponsorBlock segment (see media_server.py).
constexpr double CLIP_SECONDS = 4.0;
constexpr double SEGMENT_START = 1.5;
constexpr double SEGMENT_END = 2.5;

struct Chapter {
    double start = 0;
    double end = 0;
    QString title;
};

struct MediaFile {
    // ffprobe's format name, or for the Matroska family the file's own document type.
    QString container;
    // "video:h264", "audio:opus", "cover:mjpeg", "subtitle:subrip:jpn".
    QStringList streams;
    double duration = 0;
    // The audio stream's bit rate in kbit/s, where ffprobe gives one.
    int audio_kbps = 0;
    std::vector<Chapter> chapters;
};

// MKV and WebM are one format to ffprobe; the EBML header's document type tells them apart.
QString matroska_kind(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(64);
    return head.contains("webm")       ? u"webm"_s
           : head.contains("matroska") ? u"matroska"_s
                                       : QString();
}

MediaFile probe(const QString& path) {
    const ToolRun run =
        run_tool(u"ffprobe"_s,
                 {u"-v"_s, u"error"_s, u"-show_entries"_s,
                  u"format=format_name,duration:stream=codec_type,codec_name,bit_rate:stream_tags="
                  u"language:stream_disposition=attached_pic"_s,
                  u"-show_chapters"_s, u"-of"_s, u"json"_s, path});
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    MediaFile file;
    const QJsonObject format = root[u"format"_s].toObject();
    file.container = format[u"format_name"_s].toString();
    if (file.container == u"matroska,webm")
        file.container = matroska_kind(path);
    file.duration = format[u"duration"_s].toString().toDouble();
    for (const QJsonValue value : root[u"streams"_s].toArray()) {
        const QJsonObject stream = value.toObject();
        const bool cover = stream[u"disposition"_s][u"attached_pic"_s].toInt() == 1;
        const QString type = stream[u"codec_type"_s].toString();
        QString entry = (cover ? u"cover"_s : type) + u':' + stream[u"codec_name"_s].toString();
        if (type == u"subtitle")
            entry += u':' + stream[u"tags"_s][u"language"_s].toString();
        file.streams << entry;
        if (type == u"audio")
            file.audio_kbps = stream[u"bit_rate"_s].toString().toInt() / 1000;
    }
    for (const QJsonValue value : root[u"chapters"_s].toArray()) {
        const QJsonObject chapter = value.toObject();
        file.chapters.push_back({chapter[u"start_time"_s].toString().toDouble(),
                                 chapter[u"end_time"_s].toString().toDouble(),
                                 chapter[u"tags"_s][u"title"_s].toString()});
    }
    return file;
}

SaveChoices in_container(VideoContainer chosen) {
    SaveChoices choices;
    choices.container = chosen;
    return choices;
}

SaveChoices sound_as(AudioFormat chosen, int kbps) {
    SaveChoices choices;
    choices.audio = chosen;
    choices.audio_kbps = kbps;
    return choices;
}

SaveChoices sponsorblock(SponsorWay way) {
    SaveChoices choices;
    choices.sponsor = way;
    choices.sponsor_categories = {u"sponsor"_s};
    return choices;
}

// A row of the download list saved through the real engine and ffmpeg from the test bench,
// the way the window's list runs it.
class SaveChoicesFlow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        use_testbench_plugin();
        ASSERT_TRUE(link_real_tools(dir.path()));
    }

    // Saves the bench's page `id` as `job` says, into the test's folder under `file_name`,
    // `extra` after the common engine arguments; the row as it ended.
    DownloadRow save(const QString& id, DownloadJob job, const QStringList& extra = {}) {
        const AppPaths paths(dir.path());
        const WorkerQueueHandle queue = std::make_shared<WorkerQueue>();
        DownloadSession session({queue, std::make_shared<EngineCopy>(QString(), QString()),
                                 [&] { return common_ytdlp_args(paths, {}) + extra; },
                                 SharedLanguage(Language::en), dir.file(u"downloads.json"_s),
                                 paths.FFMPEG,
                                 [](const QString& details) {
                                     return details;
                                 }});
        QObject::connect(&session, &DownloadSession::log,
                         [this](const QString& line) { logged << line; });
        std::optional<DownloadRow> ended;
        QObject::connect(&session, &DownloadSession::row_finished,
                         [&](const DownloadRow& row) { ended = row; });
        job.url = server.watch_url(id);
        job.dest = destination.path();
        NewDownloads added;
        DownloadRow row;
        row.title = id;
        row.log_line = u"--- "_s + id + u" ---"_s;
        row.job = std::move(job);
        added.rows.push_back(std::move(row));
        session.start_waiting();
        session.add(std::move(added));
        const bool done = QTest::qWaitFor(
            [&] {
                while (std::optional<WorkerMessage> message = queue->try_take())
                    if (!session.handle(*message))
                        if (const QString* line = message->payload_as<QString>())
                            logged << *line;
                return ended.has_value();
            },
            120000);
        session.close(std::chrono::seconds(10));
        EXPECT_TRUE(done) << log().toStdString();
        return ended.value_or(DownloadRow{});
    }

    static DownloadJob video(const QString& file_name, const SaveChoices& choices) {
        DownloadJob job;
        job.selector = TESTBENCH_VP9_240 + u"+bestaudio/best"_s;
        job.file_name = file_name;
        job.choices = choices;
        return job;
    }

    QString log() const { return logged.join(u'\n'); }

    MediaServer server;
    ScratchAppDir dir;
    QTemporaryDir destination;
    QStringList logged;
};

} // namespace

// Each format's file, read back by ffprobe: its container, its streams (converted where the
// container cannot hold them, with the log's line), the cover where it takes one, the sound's
// bit rate, and subtitles embedded in the video's own container. The file has the name the row
// predicted.
TEST_F(SaveChoicesFlow, EachFormatIsSavedWithItsStreams) {
    const struct {
        const char* name;
        const char* page;
        QString selector;
        bool audio_only;
        SaveChoices choices;
        QString file_name;
        const char* container;
        QStringList streams;
        int kbps;
        bool conversion_told;
    } cases[] = {
        {"mkv, H.264 kept, subtitles as SRT",
         "subs",
         TESTBENCH_H264_144 + u"+bestaudio/best"_s,
         false,
         in_container(VideoContainer::mkv),
         CLIP + u".mkv"_s,
         "matroska",
         {"video:h264", "audio:aac", "subtitle:subrip:jpn", "cover:mjpeg"},
         0,
         false},
        {"webm, VP9 and AAC converted, subtitles as WebVTT",
         "subs",
         TESTBENCH_VP9_240 + u"+bestaudio/best"_s,
         false,
         in_container(VideoContainer::webm),
         CLIP + u".webm"_s,
         "webm",
         {"video:vp9", "audio:opus", "subtitle:webvtt:jpn"},
         0,
         true},
        {"mp3",
         "audio",
         TESTBENCH_AAC,
         true,
         sound_as(AudioFormat::mp3, 128),
         SONG + u".mp3"_s,
         "mp3",
         {"audio:mp3", "cover:mjpeg"},
         128,
         true},
        {"opus",
         "audio",
         TESTBENCH_AAC,
         true,
         sound_as(AudioFormat::opus, 96),
         SONG + u".opus"_s,
         "ogg",
         {"audio:opus"},
         0,
         true},
        {"flac",
         "audio",
         TESTBENCH_AAC,
         true,
         sound_as(AudioFormat::flac, 192),
         SONG + u".flac"_s,
         "flac",
         {"audio:flac"},
         0,
         true},
        {"wav",
         "audio",
         TESTBENCH_AAC,
         true,
         sound_as(AudioFormat::wav, 192),
         SONG + u".wav"_s,
         "wav",
         {"audio:pcm_s16le"},
         0,
         true},
    };
    const QString told_webm = u"[Format] Streams WebM cannot hold"_s;
    const QString told_sound = u"[Format] Saved as "_s;
    for (const auto& c : cases) {
        logged.clear();
        DownloadJob job;
        job.selector = c.selector;
        job.audio_only = c.audio_only;
        job.file_name = c.file_name;
        job.choices = c.choices;
        if (!c.audio_only)
            job.subtitles = {u"ja"_s, SubtitleSource::creator, SubtitleWay::embed};
        const DownloadRow row = save(QString::fromLatin1(c.page), job);
        EXPECT_EQ(row.state, RowState::saved) << c.name << '\n' << log().toStdString();
        const QString path = destination.filePath(c.file_name);
        ASSERT_TRUE(QFileInfo::exists(path)) << c.name << '\n' << log().toStdString();
        const MediaFile file = probe(path);
        EXPECT_EQ(file.container, QString::fromLatin1(c.container)) << c.name;
        EXPECT_EQ(file.streams, c.streams) << c.name;
        EXPECT_NEAR(file.duration, CLIP_SECONDS, 0.2) << c.name;
        if (c.kbps != 0) {
            EXPECT_NEAR(file.audio_kbps, c.kbps, 2) << c.name;
        }
        const bool told = log().contains(told_webm) || log().contains(told_sound);
        EXPECT_EQ(told, c.conversion_told) << c.name << '\n' << log().toStdString();
        QFile::remove(path);
    }
}

// The removed segment's length is gone from the file; a marked one is a chapter of its own.
TEST_F(SaveChoicesFlow, SponsorBlockSegmentsAreRemovedOrMarked) {
    const QStringList service{u"--sponsorblock-api"_s, server.url(u"/sponsorblock"_s)};
    const QString path = destination.filePath(CLIP + u".mp4"_s);

    const DownloadRow removed =
        save(u"plain"_s, video(CLIP + u".mp4"_s, sponsorblock(SponsorWay::remove)), service);
    ASSERT_EQ(removed.state, RowState::saved) << log().toStdString();
    const MediaFile cut = probe(path);
    EXPECT_NEAR(cut.duration, CLIP_SECONDS - (SEGMENT_END - SEGMENT_START), 0.2)
        << log().toStdString();
    EXPECT_TRUE(cut.streams.join(u' ').contains(u"video:") &&
                cut.streams.join(u' ').contains(u"audio:"))
        << cut.streams.join(u' ').toStdString();
    ASSERT_TRUE(QFile::remove(path));

    const DownloadRow marked =
        save(u"plain"_s, video(CLIP + u".mp4"_s, sponsorblock(SponsorWay::mark)), service);
    ASSERT_EQ(marked.state, RowState::saved) << log().toStdString();
    const MediaFile whole = probe(path);
    EXPECT_NEAR(whole.duration, CLIP_SECONDS, 0.2);
    const auto segment =
        std::find_if(whole.chapters.begin(), whole.chapters.end(),
                     [](const Chapter& chapter) { return chapter.title.contains(u"Sponsor"); });
    ASSERT_NE(segment, whole.chapters.end()) << log().toStdString();
    EXPECT_NEAR(segment->start, SEGMENT_START, 0.05);
    EXPECT_NEAR(segment->end, SEGMENT_END, 0.05);
    EXPECT_FALSE(log().contains(u"did not answer"_s)) << log().toStdString();
}

// A service that fails, or none at all: the engine saves the video whole and fails its run,
// which the row counts as saved, the log telling why the segments are still there.
TEST_F(SaveChoicesFlow, AServiceThatDoesNotAnswerLeavesTheVideoSavedWhole) {
    const struct {
        const char* name;
        QString api;
    } cases[] = {
        {"an error", server.url(u"/sponsorblock-down"_s)},
        // Nothing listens on port 1 without root's doing: the connection is refused.
        {"no server", u"http://127.0.0.1:1"_s},
    };
    const QString path = destination.filePath(CLIP + u".mp4"_s);
    for (const auto& c : cases) {
        logged.clear();
        const DownloadRow row =
            save(u"plain"_s, video(CLIP + u".mp4"_s, sponsorblock(SponsorWay::remove)),
                 {u"--sponsorblock-api"_s, c.api});
        EXPECT_EQ(row.state, RowState::saved) << c.name << '\n' << log().toStdString();
        EXPECT_NEAR(probe(path).duration, CLIP_SECONDS, 0.2) << c.name;
        EXPECT_EQ(logged.count(u"[SponsorBlock] SponsorBlock did not answer: the video was saved "
                               u"whole, its segments left as they are"_s),
                  1)
            << c.name << '\n'
            << log().toStdString();
        EXPECT_TRUE(QFile::remove(path)) << c.name;
    }
}
