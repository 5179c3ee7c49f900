#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "analysis/analysis_worker.h"
#include "download/download_command.h"
#include "download/download_run.h"
#include "engine/file_name.h"
#include "engine/tool_set.h"
#include "support/real_engine_app.h"

using namespace Qt::StringLiterals;

namespace {

// What ffprobe reads of a saved file: its length, each stream as "<type>:<codec>" with its
// start, its length and the frames it holds, and its chapters.
struct Stream {
    QString kind;
    double start = -1;
    double duration = -1;
    int frames = -1;
};

struct Probe {
    double duration = -1;
    std::vector<Stream> streams;
    QStringList chapter_titles;
    std::vector<double> chapter_starts;

    QStringList kinds() const {
        QStringList found;
        for (const Stream& stream : streams)
            found << stream.kind;
        return found;
    }
};

double seconds_of(const QJsonValue& value) {
    return value.toString(u"-1"_s).toDouble();
}

Probe probe(const QString& path) {
    const ToolRun run = run_tool(
        u"ffprobe"_s, {u"-v"_s, u"error"_s, u"-show_entries"_s,
                       u"format=duration:stream=codec_type,codec_name,start_time,duration,nb_"
                       u"frames:"
                       u"stream_disposition=attached_pic:chapter=start_time:chapter_tags="
                       u"title"_s,
                       u"-of"_s, u"json"_s, path});
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    Probe found;
    found.duration = seconds_of(root[u"format"_s][u"duration"_s]);
    for (const QJsonValue stream : root[u"streams"_s].toArray()) {
        // The cover the download embeds is no stream of the part.
        if (stream[u"disposition"_s][u"attached_pic"_s].toInt() == 1)
            continue;
        found.streams.push_back(
            {stream[u"codec_type"_s].toString() + u':' + stream[u"codec_name"_s].toString(),
             seconds_of(stream[u"start_time"_s]), seconds_of(stream[u"duration"_s]),
             stream[u"nb_frames"_s].toString(u"-1"_s).toInt()});
    }
    for (const QJsonValue chapter : root[u"chapters"_s].toArray()) {
        found.chapter_titles << chapter[u"tags"_s][u"title"_s].toString();
        found.chapter_starts.push_back(seconds_of(chapter[u"start_time"_s]));
    }
    return found;
}

// Within a tenth of a second, as the part's times are asked for.
constexpr double TOLERANCE_SECONDS = 0.1;
// The frame rate of the test bench's clips.
constexpr double FPS = 25;

// A file of the part's length whose `streams`, sound and picture, both start at its start and
// run for all of it. Its picture holds the part's frames alone: a cut between key frames that
// kept the frames from the key frame before, hidden by an MP4's edit list, would show in
// players that do not read one, and in any other container.
void expect_part_of(const Probe& file, double seconds, const QStringList& streams) {
    EXPECT_NEAR(file.duration, seconds, TOLERANCE_SECONDS);
    for (const QString& kind : streams) {
        const auto stream = std::find_if(file.streams.cbegin(), file.streams.cend(),
                                         [&](const Stream& each) { return each.kind == kind; });
        ASSERT_NE(stream, file.streams.cend()) << file.kinds().join(u' ').toStdString();
        EXPECT_NEAR(stream->start, 0.0, TOLERANCE_SECONDS) << kind.toStdString();
        EXPECT_NEAR(stream->duration, seconds, TOLERANCE_SECONDS) << kind.toStdString();
        if (kind.startsWith(u"video:")) {
            EXPECT_NEAR(stream->frames / FPS, seconds, TOLERANCE_SECONDS) << kind.toStdString();
        }
    }
}

const QStringList VIDEO_AND_SOUND{u"video:h264"_s, u"audio:aac"_s};

// The longer clip of the test bench, and its chapters' titles as the plugin gives them.
constexpr double LONG_CLIP_SECONDS = 10;
const QStringList CHAPTER_TITLES{u"Opening"_s, u"本編: 日本語"_s, u"Q/A と まとめ?"_s};

// Downloads of the test bench's longer pages through the real engine and ffmpeg, as a row of
// the download list runs them, without the window.
class SectionFlow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        ASSERT_TRUE(prepare_real_engine(dir));
        common = common_ytdlp_args(AppPaths(dir.path()), {});
    }

    // The job of a row for the page `id`, named as the analysis names its file.
    DownloadJob job_for(const QString& id, bool audio_only, const SaveChoices& choices) {
        const QString url = server.watch_url(id);
        const ToolRun analysis = run_tool(common.front(), analysis_command(common, url).mid(1));
        EXPECT_TRUE(analysis.finished && analysis.exit_code == 0) << analysis.err.toStdString();
        const QString extension = audio_only ? u"m4a"_s : u"mp4"_s;
        const QString name = expected_file_name(read_analysis_answer(analysis.out), extension,
                                                file_stem_budget(destination.path()));
        FormatItem format;
        format.format_id = audio_only ? QString(TESTBENCH_AAC) : u"133"_s;
        format.audio_only = audio_only;
        format.acodec = audio_only ? u"mp4a.40.2"_s : u"none"_s;
        DownloadRequest request{url, destination.path(), format, false, true};
        request.choices = choices;
        return download_job(request, name);
    }

    // Runs the job's engine to its end; false, with its last lines, when it failed.
    testing::AssertionResult run(const DownloadJob& job) {
        DownloadProcessSlot slot;
        const DownloadOutcome outcome =
            run_engine_download({.arguments = download_command(common, job)}, slot,
                                [this](const QString& line) { log << line; });
        if (outcome.success)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << outcome.details.toStdString();
    }

    QStringList media_files() const {
        return QDir(destination.path())
            .entryList({u"*.mp4"_s, u"*.m4a"_s, u"*.part"_s, u"*.temp.*"_s}, QDir::Files);
    }
    QString file(const QString& name) const { return destination.filePath(name); }
    std::string log_text() const { return log.join(u'\n').toStdString(); }

    MediaServer server;
    ScratchAppDir dir;
    QTemporaryDir destination;
    QStringList common;
    QStringList log;
};

SaveChoices part(std::optional<double> start, std::optional<double> end) {
    SaveChoices choices;
    choices.clip_start = start;
    choices.clip_end = end;
    return choices;
}

} // namespace

// From 0:01 to 0:03 of a clip whose key frames lie two seconds apart: two seconds of picture
// and sound in step, in the very file the analysis named, and nothing else left behind.
TEST_F(SectionFlow, APartFromOneToThreeSecondsIsTwoSecondsOfPictureAndSound) {
    const DownloadJob job = job_for(u"long"_s, false, part(1.0, 3.0));
    EXPECT_EQ(job.file_name, u"Long clip 日本語.mp4");
    ASSERT_TRUE(run(job)) << log_text();
    EXPECT_EQ(media_files(), QStringList{job.file_name});
    const Probe saved = probe(file(job.file_name));
    EXPECT_EQ(saved.kinds(), VIDEO_AND_SOUND);
    expect_part_of(saved, 2.0, VIDEO_AND_SOUND);
}

// An open start is the video's start, an open end its end.
TEST_F(SectionFlow, APartWithAnOpenStartOrEndRunsFromTheStartOrToTheEnd) {
    const struct {
        std::optional<double> start;
        std::optional<double> end;
        double seconds;
    } cases[] = {{std::nullopt, 3.0, 3.0}, {7.0, std::nullopt, LONG_CLIP_SECONDS - 7.0}};
    for (const auto& c : cases) {
        const DownloadJob job = job_for(u"long"_s, false, part(c.start, c.end));
        ASSERT_TRUE(run(job)) << log_text();
        const Probe saved = probe(file(job.file_name));
        EXPECT_EQ(saved.kinds(), VIDEO_AND_SOUND);
        expect_part_of(saved, c.seconds, VIDEO_AND_SOUND);
        ASSERT_TRUE(QFile::remove(file(job.file_name)));
    }
}

// The sound alone of a part is an M4A of the part's length.
TEST_F(SectionFlow, ThePartOfTheSoundAloneIsAnM4aOfItsLength) {
    const DownloadJob job = job_for(u"long"_s, true, part(1.0, 3.5));
    EXPECT_EQ(job.file_name, u"Long clip 日本語.m4a");
    ASSERT_TRUE(run(job)) << log_text();
    EXPECT_EQ(media_files(), QStringList{job.file_name});
    const Probe saved = probe(file(job.file_name));
    EXPECT_EQ(saved.kinds(), QStringList{u"audio:aac"_s});
    expect_part_of(saved, 2.5, {u"audio:aac"_s});
}

// The engine would give a part the whole video's chapters, as they are, and with their text
// track the whole video's length: a part has none, even when they are asked for.
TEST_F(SectionFlow, APartOfAVideoWithChaptersHasNone) {
    SaveChoices choices = part(1.0, 3.0);
    choices.chapters = ChapterWay::keep;
    const DownloadJob job = job_for(u"chapters"_s, false, choices);
    ASSERT_TRUE(run(job)) << log_text();
    const Probe saved = probe(file(job.file_name));
    EXPECT_EQ(saved.kinds(), VIDEO_AND_SOUND);
    expect_part_of(saved, 2.0, VIDEO_AND_SOUND);
    EXPECT_EQ(saved.chapter_titles, QStringList{});
}

TEST_F(SectionFlow, KeptChaptersAreInTheFileWithTheirTitles) {
    SaveChoices choices;
    choices.chapters = ChapterWay::keep;
    const DownloadJob job = job_for(u"chapters"_s, false, choices);
    ASSERT_TRUE(run(job)) << log_text();
    const Probe saved = probe(file(job.file_name));
    EXPECT_EQ(saved.chapter_titles, CHAPTER_TITLES);
    EXPECT_EQ(saved.chapter_starts, (std::vector<double>{0, 4, 6}));
    EXPECT_NEAR(saved.duration, LONG_CLIP_SECONDS, TOLERANCE_SECONDS);
}

// Each chapter's file carries its number and its title made safe, the whole video stays as
// the list names it, and each chapter's file is as long as its chapter, without chapters.
TEST_F(SectionFlow, OneFilePerChapterNamedWithItsNumberAndTitle) {
    SaveChoices choices;
    choices.chapters = ChapterWay::split;
    const DownloadJob job = job_for(u"chapters"_s, false, choices);
    ASSERT_TRUE(run(job)) << log_text();
    const QStringList chapters{u"Chapter clip 日本語 - 001 Opening.mp4"_s,
                               u"Chapter clip 日本語 - 002 本編： 日本語.mp4"_s,
                               u"Chapter clip 日本語 - 003 Q⧸A と まとめ？.mp4"_s};
    EXPECT_EQ(media_files(), chapters + QStringList{job.file_name});
    const double lengths[] = {4, 2, 4};
    for (qsizetype index = 0; index < chapters.size(); ++index) {
        const Probe chapter = probe(file(chapters[index]));
        expect_part_of(chapter, lengths[index], VIDEO_AND_SOUND);
        EXPECT_EQ(chapter.chapter_titles, QStringList{}) << chapters[index].toStdString();
    }
    EXPECT_EQ(probe(file(job.file_name)).chapter_titles, CHAPTER_TITLES);
}
