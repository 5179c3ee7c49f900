#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include <QTest>

#include "download/playlist_run.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

// A stand-in engine: the download options reach the script as its arguments, the video's
// address last, and the address's last word says what it does.
const QString ENGINE = QStringLiteral(R"(for a; do url=$a; done
case "$url" in
*/saved) echo '[download] Destination: saved.mp4'; echo '[download]  50.0% of 1.00MiB';
         echo '[download] 100% of 1.00MiB' ;;
*/kept) echo '[download] kept.mp4 has already been downloaded' ;;
*/failed) echo "[site] failed: Downloading webpage"; echo "ERROR: [site] $*"; exit 1 ;;
*/slow) echo '[download]   1.0% of 1.00MiB'; exec sleep 60 ;;
esac)");

// The engine's name stands first, as in the window, and every video's command line is
// started through the launcher, which runs the stand-in in its place.
const QString ENGINE_FILE = u"/nonexistent/engine"_s;

PlaylistRun make_run(std::initializer_list<const char*> endings) {
    PlaylistRun run;
    run.launch = [](const QStringList& command) {
        EngineLaunch launch;
        launch.arguments = QStringList{u"/bin/sh"_s, u"-c"_s, ENGINE} << command;
        return launch;
    };
    run.common_arguments = {ENGINE_FILE};
    run.dest = u"/dl"_s;
    for (const char* ending : endings) {
        const QString what = QString::fromLatin1(ending);
        run.items.push_back({u"https://site.test/"_s + what, u"Video "_s + what, false});
    }
    return run;
}

std::vector<WorkerMessage> drain(WorkerQueue& queue) {
    std::vector<WorkerMessage> messages;
    while (auto message = queue.try_take())
        messages.push_back(std::move(*message));
    return messages;
}

// "kind" for each message, with the title and outcome of item messages.
QStringList described(const std::vector<WorkerMessage>& messages) {
    QStringList lines;
    for (const WorkerMessage& message : messages) {
        QString line = QString::fromStdString(message.kind);
        if (const auto* started = message.payload_as<PlaylistItemStarted>())
            line += QStringLiteral(" %1/%2 %3")
                        .arg(started->position)
                        .arg(started->total)
                        .arg(started->title);
        if (const auto* done = message.payload_as<PlaylistItemDone>())
            line += QStringLiteral(" %1/%2 %3 %4")
                        .arg(done->position)
                        .arg(done->total)
                        .arg(done->title)
                        .arg(static_cast<int>(done->outcome));
        if (const auto* percent = message.payload_as<double>())
            line += u' ' + QString::number(*percent);
        lines << line;
    }
    return lines;
}

const PlaylistSummary& summary_of(const std::vector<WorkerMessage>& messages) {
    return *messages.back().payload_as<PlaylistSummary>();
}

constexpr int SAVED = static_cast<int>(ItemOutcome::saved);
constexpr int SKIPPED = static_cast<int>(ItemOutcome::skipped);
constexpr int FAILED = static_cast<int>(ItemOutcome::failed);
constexpr int CANCELLED = static_cast<int>(ItemOutcome::cancelled);

} // namespace

// A failure is reported and the run goes on; a file the user chose to keep is not asked of
// the engine; one the engine finds and keeps counts as skipped too.
TEST(PlaylistRun, EachVideoInTurnAFailureDoesNotEndTheRun) {
    PlaylistRun run = make_run({"saved", "failed", "kept", "skipped", "saved"});
    run.items[3].skip = true;
    run.quality = ListQuality::audio_m4a;
    WorkerQueue queue;
    DownloadProcessSlot proc;
    const std::atomic<bool> stop{false};
    run_playlist(run, queue, proc, stop);
    const std::vector<WorkerMessage> messages = drain(queue);
    EXPECT_EQ(described(messages),
              (QStringList{
                  u"playlist_item 1/5 Video saved"_s,
                  u"playlist_progress 50"_s,
                  u"playlist_progress 100"_s,
                  QStringLiteral("playlist_item_done 1/5 Video saved %1").arg(SAVED),
                  u"playlist_item 2/5 Video failed"_s,
                  QStringLiteral("playlist_item_done 2/5 Video failed %1").arg(FAILED),
                  u"playlist_item 3/5 Video kept"_s,
                  QStringLiteral("playlist_item_done 3/5 Video kept %1").arg(SKIPPED),
                  QStringLiteral("playlist_item_done 4/5 Video skipped %1").arg(SKIPPED),
                  u"playlist_item 5/5 Video saved"_s,
                  u"playlist_progress 50"_s,
                  u"playlist_progress 100"_s,
                  QStringLiteral("playlist_item_done 5/5 Video saved %1").arg(SAVED),
                  u"playlist_done"_s,
              }));
    // The failure's details are the engine's last lines, from the command of the list's choice.
    const QString details = messages[5].payload_as<PlaylistItemDone>()->details;
    EXPECT_TRUE(details.startsWith(u"[site] failed: Downloading webpage\nERROR: [site] "))
        << details.toStdString();
    EXPECT_TRUE(details.contains(u"-f bestaudio[ext=m4a]/bestaudio/best --extract-audio"))
        << details.toStdString();
    EXPECT_TRUE(details.contains(u"--no-overwrites")) << details.toStdString();
    EXPECT_TRUE(details.endsWith(u"-- https://site.test/failed")) << details.toStdString();
    const PlaylistSummary& summary = summary_of(messages);
    EXPECT_EQ(summary.saved, 2);
    EXPECT_EQ(summary.skipped, 2);
    EXPECT_EQ(summary.failed, QStringList{u"Video failed"_s});
    EXPECT_FALSE(summary.cancelled);
    EXPECT_EQ(summary.not_downloaded, 0);
    EXPECT_FALSE(proc.request_stop());
}

// Cancel ends the video being saved and leaves the rest: no engine is started after it.
TEST(PlaylistRun, StopEndsTheCurrentVideoAndLeavesTheRest) {
    PlaylistRun run = make_run({"saved", "slow", "saved"});
    WorkerQueue queue;
    DownloadProcessSlot proc;
    std::atomic<bool> stop{false};
    const auto started = std::chrono::steady_clock::now();
    std::thread worker([&] { run_playlist(run, queue, proc, stop); });
    std::vector<WorkerMessage> messages;
    const bool slow_reached = QTest::qWaitFor(
        [&] {
            std::vector<WorkerMessage> more = drain(queue);
            messages.insert(messages.end(), more.begin(), more.end());
            return !messages.empty() && described(messages).last() == u"playlist_progress 1";
        },
        20000);
    stop = true;
    proc.request_stop();
    worker.join();
    ASSERT_TRUE(slow_reached) << described(messages).join(u" | ").toStdString();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    const std::vector<WorkerMessage> rest = drain(queue);
    messages.insert(messages.end(), rest.begin(), rest.end());
    EXPECT_EQ(described(messages).mid(4),
              (QStringList{u"playlist_item 2/3 Video slow"_s, u"playlist_progress 1"_s,
                           QStringLiteral("playlist_item_done 2/3 Video slow %1").arg(CANCELLED),
                           u"playlist_done"_s}));
    const PlaylistSummary& summary = summary_of(messages);
    EXPECT_EQ(summary.saved, 1);
    EXPECT_TRUE(summary.failed.isEmpty());
    EXPECT_TRUE(summary.cancelled);
    EXPECT_EQ(summary.not_downloaded, 2);
}

TEST(PlaylistRun, AStopBeforeTheRunStartsNoEngine) {
    const PlaylistRun run = make_run({"slow", "slow"});
    WorkerQueue queue;
    DownloadProcessSlot proc;
    const std::atomic<bool> stop{true};
    run_playlist(run, queue, proc, stop);
    const std::vector<WorkerMessage> messages = drain(queue);
    ASSERT_EQ(described(messages), QStringList{u"playlist_done"_s});
    EXPECT_TRUE(summary_of(messages).cancelled);
    EXPECT_EQ(summary_of(messages).not_downloaded, 2);
}

// A Cancel that came while the engine was being started found no handle to stop: the engine
// is ended as soon as it has one.
TEST(PlaylistRun, AnEngineStartedAfterTheStopIsEndedAtOnce) {
    DownloadProcessSlot proc;
    const std::atomic<bool> stop{true};
    const auto started = std::chrono::steady_clock::now();
    const DownloadOutcome outcome = run_engine_download(
        {.arguments = {u"/bin/sh"_s, u"-c"_s, u"exec sleep 60"_s}}, proc, [](const QString&) {},
        &stop);
    EXPECT_FALSE(outcome.success);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}
