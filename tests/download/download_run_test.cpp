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

std::vector<WorkerMessage> run(const QString& script, bool audio_only = false,
                               Language language = Language::en) {
    WorkerQueue queue;
    DownloadProcessSlot proc;
    run_download({.arguments = {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script}},
                 SharedLanguage(language), queue, proc, audio_only);
    return drain(queue);
}

QStringList statuses(const std::vector<WorkerMessage>& messages) {
    QStringList texts;
    for (const WorkerMessage& message : messages)
        if (message.kind == "status")
            texts << *message.payload_as<QString>();
    return texts;
}

} // namespace

TEST(DownloadRun, LinesBecomeLogProgressAndStatusThenOneDone) {
    const auto messages = run(QStringLiteral("printf '[download]  45.3%% of 1MiB  \\r\\n[Merger] "
                                             "Merging formats into x.mp4\\n'; exit 0"));
    std::vector<std::string> kinds;
    kinds.reserve(messages.size());
    for (const auto& message : messages)
        kinds.push_back(message.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"log", "progress", "log", "status", "done"}));
    EXPECT_EQ(*messages[0].payload_as<QString>(), u"[download]  45.3% of 1MiB");
    EXPECT_DOUBLE_EQ(*messages[1].payload_as<double>(), 45.3);
    EXPECT_EQ(*messages[3].payload_as<QString>(), u"Merging video and audio…");
    EXPECT_TRUE(messages.back().payload_as<DownloadOutcome>()->success);
}

// What the engine prints when it saves the sound of a page as M4A, converting its Opus.
TEST(DownloadRun, AudioRunsReportTheAudioExtraction) {
    const QString script =
        QStringLiteral("echo '[download] Destination: song.webm'; echo '[download] 100% of 64KiB';"
                       "echo '[ExtractAudio] Destination: song.m4a';"
                       "echo '[EmbedThumbnail] ffmpeg: Adding thumbnail to \"song.m4a\"';"
                       "echo '[EmbedThumbnail] Embedding thumbnail in song.m4a'");
    EXPECT_EQ(statuses(run(script, true)),
              (QStringList{u"Extracting audio…"_s, u"Embedding thumbnail…"_s}));
    EXPECT_EQ(statuses(run(script, true, Language::ja)),
              (QStringList{u"音声を抽出中…"_s, u"サムネイルを埋め込み中…"_s}));
    EXPECT_EQ(statuses(run(script)), QStringList{u"Embedding thumbnail…"_s});
}

TEST(DownloadRun, DetailsAreTheLastThirtyLines) {
    const auto messages =
        run(QStringLiteral("for i in $(seq 1 45); do echo line $i; done; exit 1"));
    const auto* outcome = messages.back().payload_as<DownloadOutcome>();
    ASSERT_NE(outcome, nullptr);
    EXPECT_FALSE(outcome->success);
    QStringList expected;
    for (int i = 16; i <= 45; ++i)
        expected << QStringLiteral("line %1").arg(i);
    EXPECT_EQ(outcome->details, expected.join(u'\n'));
    EXPECT_EQ(messages.size(), 46u);
}

TEST(DownloadRun, ExitCodeIsTheOnlyVerdict) {
    const auto quiet_failure = run(QStringLiteral("exit 1"));
    ASSERT_EQ(quiet_failure.size(), 1u);
    EXPECT_FALSE(quiet_failure.back().payload_as<DownloadOutcome>()->success);
    EXPECT_EQ(quiet_failure.back().payload_as<DownloadOutcome>()->details, u"");
    const auto noisy_success = run(QStringLiteral("echo 'ERROR: something'; exit 0"));
    EXPECT_TRUE(noisy_success.back().payload_as<DownloadOutcome>()->success);
}

TEST(DownloadRun, AnEngineThatCannotStartFailsWithADescription) {
    WorkerQueue queue;
    DownloadProcessSlot proc;
    run_download({.arguments = {QStringLiteral("/nonexistent/yt-dlp")}},
                 SharedLanguage(Language::en), queue, proc);
    const auto messages = drain(queue);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, "done");
    EXPECT_FALSE(messages[0].payload_as<DownloadOutcome>()->success);
    EXPECT_FALSE(messages[0].payload_as<DownloadOutcome>()->details.isEmpty());
    EXPECT_FALSE(proc.request_stop());
}

TEST(DownloadRun, StopEndsTheRunAsAFailureAndTheSlotIsReleased) {
    WorkerQueue queue;
    DownloadProcessSlot proc;
    std::thread worker([&] {
        run_download({.arguments = {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                    QStringLiteral("echo started; exec sleep 60")}},
                     SharedLanguage(Language::en), queue, proc);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return proc.request_stop(); }, 10000));
    worker.join();
    const auto messages = drain(queue);
    EXPECT_FALSE(messages.back().payload_as<DownloadOutcome>()->success);
    EXPECT_FALSE(proc.request_stop());
}
