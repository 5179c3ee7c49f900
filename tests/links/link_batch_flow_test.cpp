#include <algorithm>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "download/download_session.h"
#include "links/link_batch.h"
#include "links/pending_links.h"
#include "support/real_engine_flow.h"

using namespace Qt::StringLiterals;

namespace {

QString clip(int number) {
    return QStringLiteral("List clip %1 日本語").arg(number);
}

// Links through the window, analysed and saved by the real engine, the list quality 480p.
class LinkBatchFlow : public RealEngineFlow {
protected:
    void SetUp() override { start({{"playlist_quality", "up_to_480p"}}); }

    const std::vector<DownloadRow>& rows() const { return app->downloads->model().rows(); }

    const DownloadRow* row_of(const QString& url) const {
        const auto found =
            std::find_if(rows().begin(), rows().end(),
                         [&url](const DownloadRow& row) { return row.job.url == url; });
        return found == rows().end() ? nullptr : &*found;
    }

    // Until every link is analysed and every row has ended.
    bool all_ended(int timeout_ms = 240000) const {
        return wait_until(
            [this] {
                return app->link_batch->waiting() == 0 &&
                       std::all_of(rows().begin(), rows().end(),
                                   [](const DownloadRow& row) { return is_finished(row.state); });
            },
            timeout_ms);
    }

    // Qt's drag-and-drop events, as a drop of `data` on the middle of the window makes them.
    void drop(QMimeData& data) {
        const QPoint middle = app->rect().center();
        QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(app.get(), &dropped);
        EXPECT_TRUE(dropped.isAccepted());
    }
};

} // namespace

// Five links put in with Paste: each distinct one analysed and saved once, in the list quality;
// the one that cannot be analysed a failed row that tells why, with no box; a list's link its
// videos as a group.
TEST_F(LinkBatchFlow, PastedLinksAreAnalysedAndSavedOnceEach) {
    const QString plain = server.watch_url(u"plain"_s);
    const QString gone = server.watch_url(u"unavailable"_s);
    const QString ok = server.watch_url(u"ok"_s);
    const QString list = server.url(u"/playlist/list-2"_s);
    QGuiApplication::clipboard()->setText(plain + u'\n' + gone + u"\n" + ok + u"\r\n" + ok + u'\n' +
                                          list + u'\n');
    app->_paste();
    EXPECT_EQ(app->url_var.get(), QString());
    ASSERT_TRUE(all_ended()) << log().toStdString();

    ASSERT_EQ(rows().size(), 5U) << log().toStdString();
    for (const QString& url :
         {plain, ok, server.watch_url(u"item1"_s), server.watch_url(u"item2"_s)}) {
        const DownloadRow* row = row_of(url);
        ASSERT_TRUE(row) << url.toStdString();
        EXPECT_EQ(row->state, RowState::saved) << url.toStdString() << row->error.toStdString();
        EXPECT_EQ(row->saved_as, u"Up to 480p");
    }
    EXPECT_NE(row_of(server.watch_url(u"item2"_s))->group, 0U);
    const DownloadRow* failed = row_of(gone);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->state, RowState::failed);
    EXPECT_TRUE(failed->error.contains(u"The video could not be accessed"_s))
        << failed->error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file(clip(1) + u".mp4")));
    EXPECT_TRUE(QFileInfo::exists(file(clip(2) + u".mp4")));
    EXPECT_EQ(QDir(destination.path()).entryList({u"*.mp4"_s}, QDir::Files).size(), 4)
        << log().toStdString();
    EXPECT_TRUE(log().contains(u"Skipped, given twice: "_s + ok)) << log().toStdString();
    EXPECT_TRUE(log().contains(u"Could not be analysed: "_s + gone)) << log().toStdString();
    // The list's closing account is its only box.
    EXPECT_EQ(boxes.titles.size(), 1) << boxes.texts.join(u'\n').toStdString();
    EXPECT_FALSE(boxes.texts.join(u'\n').contains(u"could not be accessed"_s));
}

// Text with links put into the field itself, as Ctrl+V does, leaves it empty and goes to the
// list; one link alone stays in the field and is analysed there.
TEST_F(LinkBatchFlow, LinksPastedIntoTheFieldGoToTheList) {
    QGuiApplication::clipboard()->setText(server.watch_url(u"item1"_s) + u"\n" +
                                          server.watch_url(u"item2"_s));
    app->url_entry->paste();
    EXPECT_EQ(app->url_entry->text(), QString());
    ASSERT_TRUE(all_ended()) << log().toStdString();
    ASSERT_EQ(rows().size(), 2U);
    EXPECT_FALSE(app->analysis->video_info());

    QGuiApplication::clipboard()->setText(server.watch_url(u"plain"_s) + u"\n");
    app->url_entry->paste();
    analyse(u"/watch/plain"_s);
    EXPECT_EQ(rows().size(), 2U);
}

// A text file and a shortcut dropped on the window add the links they hold; a link that waits
// or runs in the list is skipped when it comes again.
TEST_F(LinkBatchFlow, DroppedFilesAddTheirLinksOnce) {
    const QString slow = server.watch_url(u"slowitem1"_s);
    const QString text_file = dir.file(u"links.txt"_s);
    write_file(text_file, (u"Links:\n"_s + slow + u"\n" + server.watch_url(u"item2"_s)).toUtf8());
    const QString shortcut = dir.file(u"Clip.url"_s);
    write_file(shortcut,
               ("[InternetShortcut]\r\nURL=" + server.watch_url(u"item3"_s) + "\r\n").toUtf8());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(text_file), QUrl::fromLocalFile(shortcut)});
    drop(files);
    ASSERT_TRUE(wait_until(
        [&] {
            const DownloadRow* row = row_of(slow);
            return row && row->state == RowState::running;
        },
        60000))
        << log().toStdString();

    QMimeData again;
    again.setText(slow + u' ' + server.watch_url(u"item4"_s));
    drop(again);
    EXPECT_TRUE(
        log().contains(u"Skipped, already waiting or running in the download list: "_s + slow))
        << log().toStdString();
    app->downloads->cancel(row_of(slow)->id);
    ASSERT_TRUE(all_ended()) << log().toStdString();
    ASSERT_EQ(rows().size(), 4U) << log().toStdString();
    for (const int number : {2, 3, 4})
        EXPECT_EQ(row_of(server.watch_url(u"item%1"_s.arg(number)))->state, RowState::saved);
    EXPECT_EQ(row_of(slow)->state, RowState::cancelled);
}

// While the option is on, each copy of links acts once: one link goes into the field and is
// analysed, several into the list; other text, and the field's own link, do nothing.
TEST_F(LinkBatchFlow, TheClipboardWatchTakesEachCopyOfLinksOnce) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(server.watch_url(u"item1"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(app->url_var.get(), QString());

    app->watch_clipboard = true;
    app->_apply_clipboard_watch();
    clipboard->setText(server.watch_url(u"plain"_s));
    analyse(u"/watch/plain"_s);
    const int analyses = app->analysis->analysis_serial();
    clipboard->setText(server.watch_url(u"plain"_s));
    clipboard->setText(u"Look at "_s + server.watch_url(u"item1"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(app->url_var.get(), server.watch_url(u"plain"_s));

    clipboard->setText(server.watch_url(u"item1"_s) + u'\n' + server.watch_url(u"item2"_s));
    ASSERT_TRUE(wait_until([&] { return rows().size() == 2U; }, 60000)) << log().toStdString();
    ASSERT_TRUE(all_ended()) << log().toStdString();
    EXPECT_EQ(app->analysis->analysis_serial(), analyses);
    EXPECT_EQ(app->url_var.get(), server.watch_url(u"plain"_s));

    app->watch_clipboard = false;
    app->_apply_clipboard_watch();
    clipboard->setText(server.watch_url(u"ok"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(app->url_var.get(), server.watch_url(u"plain"_s));
}

// A links file that cannot be read is set aside under a name of its own, as a damaged list file
// is, and the log says so when the analyses start.
TEST(LinkBatchFile, ADamagedLinksFileIsSetAside) {
    ScratchAppDir dir;
    const QString path = dir.file(QString::fromLatin1(PENDING_LINKS_FILE_NAME));
    write_file(path, "{\"version\": 1, \"links\": [");
    const auto app = make_app(dir, "en_US");
    EXPECT_FALSE(QFileInfo::exists(path));
    const QStringList aside = QDir(dir.path()).entryList({u"links.damaged-*.json"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(read_file(dir.file(aside.front())), "{\"version\": 1, \"links\": [");
    EXPECT_EQ(app->link_batch->waiting(), 0U);
    app->link_batch->start();
    EXPECT_TRUE(app->log->toPlainText().contains(
        u"[Links] The file of links waiting for analysis was damaged; it was set aside as "_s +
        aside.front() + u'.'))
        << app->log->toPlainText().toStdString();
}
