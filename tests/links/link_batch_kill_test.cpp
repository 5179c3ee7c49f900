#include <algorithm>
#include <gtest/gtest.h>
#include <set>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include "download/download_list_file.h"
#include "download/download_session.h"
#include "links/link_batch.h"
#include "links/pending_links.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/files.h"
#include "support/real_engine_app.h"
#include "support/test_paths.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int LINKS = 50;

// The links of the batch: each analysis fails at once, so that every link becomes a row of its
// own without a download.
QStringList batch(const MediaServer& server) {
    QStringList links;
    for (int number = 1; number <= LINKS; ++number)
        links << server.watch_url(u"goneitem%1"_s.arg(number));
    return links;
}

// The links the app's two files hold, each once, and how many rows the list file holds.
struct Kept {
    std::multiset<QString> links;
    std::size_t rows = 0;
};

Kept kept(const ScratchAppDir& dir) {
    Kept found;
    const std::optional<std::vector<DownloadRow>> rows =
        rows_from_document(read_file(dir.file(u"downloads.json"_s)));
    if (rows) {
        found.rows = rows->size();
        for (const DownloadRow& row : *rows)
            found.links.insert(row.job.url);
    }
    std::set<QString> waiting;
    const std::vector<PendingLink> pending =
        pending_links_from_document(
            read_file(dir.file(QString::fromLatin1(PENDING_LINKS_FILE_NAME))))
            .value_or(std::vector<PendingLink>{});
    for (const PendingLink& link : pending)
        waiting.insert(link.url);
    // A link whose rows were kept just before it left the links file is in both: it counts once.
    for (const QString& url : waiting)
        if (!found.links.contains(url))
            found.links.insert(url);
    return found;
}

std::set<QString> distinct(const std::multiset<QString>& links) {
    return {links.begin(), links.end()};
}

} // namespace

// Fifty links pasted: the app closed after a few of them, then killed after a few more, loses
// none of them, and the next start adds the rest, each link once.
TEST(LinkBatchKill, NoLinkIsLostWhenTheAppIsClosedOrKilledHalfWay) {
    MediaServer server;
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    ScratchAppDir dir;
    QTemporaryDir destination;
    ASSERT_TRUE(prepare_real_engine(dir, destination.path()));
    const QStringList links = batch(server);
    const std::set<QString> all(links.begin(), links.end());
    BoxWatcher boxes;

    std::size_t closed_rows = 0;
    {
        const auto app = make_app(dir, "en_US");
        QGuiApplication::clipboard()->setText(links.join(u'\n'));
        app->_paste();
        ASSERT_TRUE(wait_until([&] { return app->downloads->model().rowCount() >= 3; }, 60000))
            << app->log->toPlainText().toStdString();
        app->close();
        const Kept at_close = kept(dir);
        closed_rows = at_close.rows;
        EXPECT_GE(closed_rows, 3U);
        EXPECT_LT(closed_rows, std::size_t(LINKS));
        EXPECT_EQ(distinct(at_close.links), all);
    }

    const QString executable = dir.file(u"tavrin-video-downloader"_s);
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(TAVRIN_APP_EXECUTABLE), executable));
    QProcess second;
    second.start(executable, {});
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(wait_until([&] { return kept(dir).rows >= closed_rows + 3; }, 90000))
        << second.readAllStandardError().toStdString();
    second.kill();
    ASSERT_TRUE(second.waitForFinished());
    const Kept at_kill = kept(dir);
    EXPECT_LT(at_kill.rows, std::size_t(LINKS));
    EXPECT_EQ(distinct(at_kill.links), all);

    const auto app = make_app(dir, "en_US");
    ASSERT_TRUE(wait_until([&] { return app->link_batch->waiting() == 0; }, 120000))
        << app->log->toPlainText().toStdString();
    EXPECT_TRUE(app->log->toPlainText().contains(
        u"%1 links the last run did not analyse are analysed now."_s.arg(LINKS - at_kill.rows)))
        << app->log->toPlainText().toStdString();
    std::multiset<QString> rows;
    for (const DownloadRow& row : app->downloads->model().rows()) {
        rows.insert(row.job.url);
        EXPECT_EQ(row.state, RowState::failed) << row.job.url.toStdString();
    }
    EXPECT_EQ(rows.size(), std::size_t(LINKS)) << app->log->toPlainText().toStdString();
    EXPECT_EQ(distinct(rows), all);
    EXPECT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join(u'\n').toStdString();
}
