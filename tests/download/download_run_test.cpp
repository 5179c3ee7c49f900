#include <gtest/gtest.h>
#include <thread>

#include <QTest>

#include "download/download_run.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

std::vector<WorkerMessage> drain(WorkerQueue& queue) {
    std::vector<WorkerMessage> messages;
    while (auto message = queue.try_take())
        messages.push_back(std::move(*message));
    return messages;
}

std::vector<WorkerMessage> run(const QString& script, bool audio_only = false) {
    WorkerQueue queue;
    DownloadProcessSlot proc;
    const std::atomic<bool> stop{false};
    run_row({.arguments = {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script}}, 1, audio_only,
            queue, proc, stop);
    return drain(queue);
}

QStringList phases(const std::vector<WorkerMessage>& messages) {
    QStringList keys;
    for (const WorkerMessage& message : messages)
        if (const auto* phase = message.payload_as<RowPhaseMessage>())
            keys << phase->key;
    return keys;
}

const DownloadOutcome& outcome_of(const std::vector<WorkerMessage>& messages) {
    return messages.back().payload_as<RowDoneMessage>()->outcome;
}

} // namespace

// What the engine prints when it saves the sound of a page as M4A, converting its Opus.
TEST(DownloadRun, AudioRunsReportTheAudioExtraction) {
    const QString script =
        QStringLiteral("echo '[download] Destination: song.webm'; echo '[download] 100% of 64KiB';"
                       "echo '[ExtractAudio] Destination: song.m4a';"
                       "echo '[EmbedThumbnail] ffmpeg: Adding thumbnail to \"song.m4a\"';"
                       "echo '[EmbedThumbnail] Embedding thumbnail in song.m4a'");
    EXPECT_EQ(phases(run(script, true)), (QStringList{u"extracting"_s, u"embedding"_s}));
    EXPECT_EQ(phases(run(script)), QStringList{u"embedding"_s});
}

TEST(DownloadRun, DetailsAreTheLastThirtyLines) {
    const auto messages =
        run(QStringLiteral("for i in $(seq 1 45); do echo line $i; done; exit 1"));
    ASSERT_NE(messages.back().payload_as<RowDoneMessage>(), nullptr);
    const DownloadOutcome& outcome = outcome_of(messages);
    EXPECT_FALSE(outcome.success);
    QStringList expected;
    for (int i = 16; i <= 45; ++i)
        expected << QStringLiteral("line %1").arg(i);
    EXPECT_EQ(outcome.details, expected.join(u'\n'));
    EXPECT_EQ(messages.size(), 46u);
}

TEST(DownloadRun, ExitCodeIsTheOnlyVerdict) {
    const auto quiet_failure = run(QStringLiteral("exit 1"));
    ASSERT_EQ(quiet_failure.size(), 1u);
    EXPECT_FALSE(outcome_of(quiet_failure).success);
    EXPECT_EQ(outcome_of(quiet_failure).details, u"");
    const auto noisy_success = run(QStringLiteral("echo 'ERROR: something'; exit 0"));
    EXPECT_TRUE(outcome_of(noisy_success).success);
}

TEST(DownloadRun, AnEngineThatCannotStartFailsWithADescription) {
    WorkerQueue queue;
    DownloadProcessSlot proc;
    const std::atomic<bool> stop{false};
    run_row({.arguments = {QStringLiteral("/nonexistent/yt-dlp")}}, 1, false, queue, proc, stop);
    const auto messages = drain(queue);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, "row_done");
    EXPECT_FALSE(outcome_of(messages).success);
    EXPECT_FALSE(outcome_of(messages).details.isEmpty());
    EXPECT_FALSE(proc.request_stop());
    EXPECT_FALSE(proc.holds_process());
}

TEST(DownloadRun, StopEndsTheRunAsAFailureAndTheSlotIsReleased) {
    WorkerQueue queue;
    DownloadProcessSlot proc;
    const std::atomic<bool> stop{false};
    std::thread worker([&] {
        run_row({.arguments = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                               QStringLiteral("echo started; exec sleep 60")}},
                1, false, queue, proc, stop);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return proc.request_stop(); }, 10000));
    worker.join();
    EXPECT_FALSE(outcome_of(drain(queue)).success);
    EXPECT_FALSE(proc.request_stop());
    EXPECT_FALSE(proc.holds_process());
}

// A row's run names its row in every message but the log lines, which go to the one log.
TEST(DownloadRun, ARowsRunReportsForItsRowAndEndsWithOneDone) {
    WorkerQueue queue;
    DownloadProcessSlot proc;
    const std::atomic<bool> stop{false};
    run_row({.arguments = {u"/bin/sh"_s, u"-c"_s,
                           u"printf '[download]  45.3%% of 1MiB at 2.00MiB/s ETA 00:01  \\r\\n'; "
                           u"echo '[download] a.mp4 has already been downloaded'; "
                           u"echo '[Merger] Merging formats into a.mp4'"_s}},
            7, false, queue, proc, stop);
    const auto messages = drain(queue);
    std::vector<std::string> kinds;
    kinds.reserve(messages.size());
    for (const auto& message : messages)
        kinds.push_back(message.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"log", "row_progress", "log", "log", "row_phase",
                                               "row_done"}));
    EXPECT_EQ(*messages[0].payload_as<QString>(),
              u"[download]  45.3% of 1MiB at 2.00MiB/s ETA 00:01");
    const auto* progress = messages[1].payload_as<RowProgressMessage>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->id, 7u);
    EXPECT_DOUBLE_EQ(progress->progress.percent, 45.3);
    EXPECT_EQ(progress->progress.speed, u"2.00MiB/s");
    EXPECT_EQ(progress->progress.eta, u"00:01");
    EXPECT_EQ(messages[4].payload_as<RowPhaseMessage>()->key, u"merging");
    const auto* done = messages.back().payload_as<RowDoneMessage>();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->id, 7u);
    EXPECT_TRUE(done->outcome.success);
    EXPECT_TRUE(done->existed);
}

// A stop that came before the engine's handle was stored ends the engine as soon as it starts
// (else this run would last ten minutes and outlive the test's time).
TEST(DownloadRun, ARowsRunStoppedBeforeItsEngineStartedEndsAtOnce) {
    WorkerQueue queue;
    DownloadProcessSlot proc;
    const std::atomic<bool> stop{true};
    run_row({.arguments = {u"/bin/sh"_s, u"-c"_s, u"echo started; exec sleep 600"_s}}, 3, false,
            queue, proc, stop);
    const auto messages = drain(queue);
    const auto* done = messages.back().payload_as<RowDoneMessage>();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->id, 3u);
    EXPECT_FALSE(done->outcome.success);
    EXPECT_FALSE(proc.request_stop());
}

// The engine saves the video whole when the SponsorBlock service does not answer and fails the
// run all the same: such a run counts as saved, the row's line in the log, only when that is
// its one error and the row asked for SponsorBlock.
TEST(DownloadRun, ARunOnlySponsorBlockFailedCountsAsSaved) {
    const QString unanswered = u"echo 'ERROR: Preprocessing: Unable to communicate with "
                               u"SponsorBlock API: HTTP Error 503: Service Unavailable';"_s;
    const QString saved = u"echo '[Merger] Merging formats into \"a.mp4\"';"_s;
    const struct {
        const char* name;
        QString script;
        bool asked;
        bool success;
    } cases[] = {
        {"unanswered, then saved", unanswered + saved + unanswered + u"exit 1"_s, true, true},
        {"without SponsorBlock asked for", unanswered + saved + u"exit 1"_s, false, false},
        {"another error besides",
         unanswered + u"echo 'ERROR: [site] a: Video unavailable'; exit 1"_s, true, false},
        {"another failure without an error line", u"echo 'Traceback'; exit 1"_s, true, false},
        {"SponsorBlock answered", saved + u"exit 0"_s, true, true},
    };
    const QString line = u"[SponsorBlock] not answered"_s;
    for (const auto& c : cases) {
        WorkerQueue queue;
        DownloadProcessSlot proc;
        const std::atomic<bool> stop{false};
        run_row({.arguments = {u"/bin/sh"_s, u"-c"_s, c.script}}, 1, false, queue, proc, stop, true,
                nullptr, c.asked ? line : QString());
        const std::vector<WorkerMessage> messages = drain(queue);
        ASSERT_FALSE(messages.empty()) << c.name;
        EXPECT_EQ(outcome_of(messages).success, c.success) << c.name;
        QStringList logged;
        for (const WorkerMessage& message : messages)
            if (const auto* text = message.payload_as<QString>())
                logged << *text;
        const bool told = c.asked && c.script.contains(u"SponsorBlock API"_s) && c.success;
        EXPECT_EQ(logged.count(line), told ? 1 : 0) << c.name;
        if (told) {
            EXPECT_EQ(logged.last(), line) << c.name;
        }
    }
}
