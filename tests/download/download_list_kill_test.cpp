/*
 * Runs the built app in a process of its own, kills it in the middle of a download, then starts
 * the app again inside the test to finish the list. The two runs share only the app's folder and
 * the destination, so whatever survives has gone through downloads.json and the partial file. The
 * order matters: the list is written before the first start, the kill waits for a partial file
 * with bytes in it, and the second start waits until no process names the destination.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include "download/download_command.h"
#include "download/download_list_file.h"
#include "download/download_session.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/processes.h"
#include "support/real_engine_app.h"
#include "support/test_paths.h"

using namespace Qt::StringLiterals;

namespace {

QString clip(int number) {
    return QStringLiteral("List clip %1 日本語").arg(number);
}

// A video of the test bench saved alone, as Download adds it; `sound` saves its sound.
DownloadRow waiting_row(const MediaServer& server, const QString& dest, const char* id, int number,
                        bool sound) {
    // The quality settles the file's extension too: the checks at the end look for .m4a for the
    // sound and .mp4 for the others.
    const ListQuality quality = sound ? ListQuality::audio_m4a : ListQuality::best;
    DownloadRow row;
    row.id = static_cast<quint64>(number);
    row.title = clip(number);
    row.saved_as = sound ? u"Audio only"_s : u"Best"_s;
    row.log_line = u"--- Download started: "_s + row.title + u" ---"_s;
    row.job = download_job(
        ListEntryRequest{server.watch_url(QString::fromLatin1(id)), dest, quality, false, false},
        clip(number) + u'.' + output_extension(quality));
    return row;
}

// The engine's partial file in `folder`, once it holds something.
QString partial_file(const QString& folder) {
    // An empty partial file is passed over, since there is nothing in it to go on from; the empty
    // name returned then keeps the caller waiting.
    for (const QFileInfo& file : QDir(folder).entryInfoList({u"*.part"_s}, QDir::Files))
        if (file.size() > 0)
            return file.fileName();
    return {};
}

} // namespace

// The app is killed while the first of three videos is half saved: the list file still holds
// all three, and the next start brings them back and saves them in turn, the half-saved one
// going on from its partial file.
TEST(DownloadListKill, AKilledAppLosesNoRowAndTheNextStartSavesThemAll) {
    MediaServer server;
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    ScratchAppDir dir;
    QTemporaryDir destination;
    ASSERT_TRUE(prepare_real_engine(dir, destination.path()));
    // The process is started without arguments, so the copy lies in the scratch folder, beside the
    // settings and the list it is to use.
    const QString executable = dir.file(u"tavrin-video-downloader"_s);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(TAVRIN_APP_EXECUTABLE), executable));
    write_file(
        dir.file(u"downloads.json"_s),
        download_list_document({waiting_row(server, destination.path(), "slowitem1", 1, true),
                                waiting_row(server, destination.path(), "item2", 2, false),
                                waiting_row(server, destination.path(), "item3", 3, false)}));

    QProcess first;
    first.start(executable, {});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(wait_until([&] { return !partial_file(destination.path()).isEmpty(); }, 90000))
        << first.readAllStandardError().toStdString();
    const QString partial = partial_file(destination.path());
    // On Linux this is SIGKILL: no closing code of the app runs, so the list must already be on
    // disk.
    first.kill();
    ASSERT_TRUE(first.waitForFinished());
    // The engine notices its reader gone at its next line.
    ASSERT_TRUE(wait_until([&] { return processes_naming(destination.path()).isEmpty(); }, 30000));

    const std::optional<std::vector<DownloadRow>> kept =
        rows_from_document(read_file(dir.file(u"downloads.json"_s)));
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 3U);
    // The row that was running at the kill must read back as queued too, or the next start would
    // not take it up.
    for (const DownloadRow& row : *kept)
        EXPECT_EQ(row.state, RowState::queued) << row.title.toStdString();
    ASSERT_TRUE(QFileInfo::exists(destination.filePath(partial)));

    BoxWatcher boxes;
    const auto app = make_app(dir, "en_US");
    ASSERT_EQ(app->downloads->model().rowCount(), 3);
    ASSERT_TRUE(wait_until(
        [&] {
            // Waits for finished rather than saved; the loop below then names a row that ended
            // otherwise.
            const std::vector<DownloadRow>& rows = app->downloads->model().rows();
            return std::all_of(rows.begin(), rows.end(),
                               [](const DownloadRow& row) { return is_finished(row.state); });
        },
        240000))
        << app->log->toPlainText().toStdString();
    for (const DownloadRow& row : app->downloads->model().rows())
        EXPECT_EQ(row.state, RowState::saved) << row.title.toStdString();
    // The saved file alone could not tell a resumed download from one begun afresh; this log line
    // does.
    const QString log = app->log->toPlainText();
    EXPECT_TRUE(log.contains(u"Resuming download at byte"_s)) << log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(destination.filePath(clip(1) + u".m4a")));
    EXPECT_TRUE(QFileInfo::exists(destination.filePath(clip(2) + u".mp4")));
    EXPECT_TRUE(QFileInfo::exists(destination.filePath(clip(3) + u".mp4")));
    EXPECT_TRUE(partial_file(destination.path()).isEmpty());
    EXPECT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join(u'\n').toStdString();
}
