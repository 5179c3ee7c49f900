#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "analysis/playlist_page.h"
#include "download/download_session.h"
#include "history/history_model.h"
#include "history/history_session.h"
#include "history/history_view.h"
#include "support/browser_spy.h"
#include "support/real_engine_flow.h"

using namespace Qt::StringLiterals;

namespace {

class HistoryFlow : public RealEngineFlow {
protected:
    HistoryModel& model() const { return app->history->model(); }
    HistoryView& view() const { return *app->history_view; }
    // The database is read once the History tab is first shown.
    bool show_history() const {
        app->log_tabs->setCurrentWidget(&view());
        return wait_until([&] { return app->history->is_open(); });
    }

    QStringList shown_titles() const {
        QStringList titles;
        for (int row = 0; row < model().rowCount(); ++row)
            titles << model().entry_at(row)->title;
        return titles;
    }
};

} // namespace

// A video, the sound alone and a list's video, each saved by the real engine, are recorded
// with what they are, newest first; the filter narrows them as it is typed, from Ctrl+F.
TEST_F(HistoryFlow, WhatIsSavedIsRecordedAndFiltered) {
    start({{"embed_thumbnail", false}});
    ASSERT_TRUE(show_history());
    analyse(u"/watch/plain"_s);
    download();
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 1; })) << log().toStdString();
    const HistoryEntry video = *model().entry_at(0);
    EXPECT_EQ(video.title, u"Plain clip 日本語"_s);
    EXPECT_EQ(video.url, server.url(u"/watch/plain"_s));
    EXPECT_EQ(video.path, file(u"Plain clip 日本語.mp4"_s));
    EXPECT_EQ(video.size, QFileInfo(video.path).size());
    EXPECT_GT(video.size, 0);
    EXPECT_FALSE(video.audio_only);
    EXPECT_EQ(video.saved_as, app->downloads->model().rows().front().saved_as);

    app->format_tree->setCurrentItem(
        app->format_tree->topLevelItem(app->format_tree->topLevelItemCount() - 1));
    download();
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 2; })) << log().toStdString();
    EXPECT_TRUE(model().entry_at(0)->audio_only);
    EXPECT_EQ(model().entry_at(0)->path, file(u"Plain clip 日本語.m4a"_s));

    app->url_var.set(server.url(u"/playlist/list-1"_s));
    ASSERT_TRUE(wait_until(
        [&] { return app->_showing_playlist() && app->download_btn->isEnabled(); }, 60000));
    download();
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 3; })) << log().toStdString();
    EXPECT_EQ(shown_titles(), (QStringList{u"List clip 1 日本語"_s, u"Plain clip 日本語"_s,
                                           u"Plain clip 日本語"_s}));

    app->show();
    QApplication::setActiveWindow(app.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    QTest::keyClick(app.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(app->log_tabs->currentWidget(), &view());
    EXPECT_TRUE(view().filter()->hasFocus());
    QTest::keyClicks(view().filter(), u"m4a"_s);
    EXPECT_EQ(shown_titles(), QStringList{u"Plain clip 日本語"_s});
    EXPECT_TRUE(model().entry_at(0)->audio_only);
    view().filter()->clear();
    QTest::keyClicks(view().filter(), u"LIST CLIP"_s);
    EXPECT_EQ(shown_titles(), QStringList{u"List clip 1 日本語"_s});
    view().filter()->clear();
    EXPECT_EQ(model().rowCount(), 3);

    // It is all there at the next start.
    app->close();
    app.reset();
    app = make_app(dir, "en_US");
    ASSERT_TRUE(show_history());
    EXPECT_EQ(shown_titles(), (QStringList{u"List clip 1 日本語"_s, u"Plain clip 日本語"_s,
                                           u"Plain clip 日本語"_s}));
}

// The first file saved opens the database. With the keyboard: Enter opens the file, Delete removes
// the selected entry; the buttons copy the link and download again, which analyses it. A file that
// is gone is shown so, and Clear History empties it after asking.
TEST_F(HistoryFlow, TheEntriesActions) {
    start({{"embed_thumbnail", false}});
    analyse(u"/watch/plain"_s);
    // Nothing has read or made the database yet: the first file saved opens it.
    EXPECT_FALSE(app->history->is_open());
    EXPECT_FALSE(QFileInfo::exists(app->paths.history_path));
    download();
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 1; })) << log().toStdString();
    const HistoryEntry saved = *model().entry_at(0);
    app->url_var.set(QString());

    app->show();
    app->log_tabs->setCurrentWidget(&view());
    QApplication::setActiveWindow(app.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(app.get()));
    view().view()->setFocus();
    view().view()->setCurrentIndex(model().index(0, 0));
    BrowserSpy spy;
    QTest::keyClick(view().view(), Qt::Key_Return);
    EXPECT_EQ(spy.opened, QList<QUrl>{QUrl::fromLocalFile(saved.path)});

    view().copy_button()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), saved.url);
    view().again_button()->click();
    EXPECT_EQ(app->url_var.get(), saved.url);
    ASSERT_TRUE(wait_until([&] { return app->download_btn->isEnabled(); }, 60000))
        << log().toStdString();
    EXPECT_EQ(app->title_var.get(), u"Title: Plain clip 日本語"_s);

    // Shown again, the tab looks for the files: the one removed is marked.
    ASSERT_TRUE(QFile::remove(saved.path));
    app->log_tabs->setCurrentIndex(0);
    app->log_tabs->setCurrentWidget(&view());
    ASSERT_TRUE(wait_until([&] { return model().entry_at(0)->missing; }));
    EXPECT_TRUE(model()
                    .index(0, HistoryModel::file_column)
                    .data()
                    .toString()
                    .startsWith(u"(file missing)"_s));
    EXPECT_FALSE(view().open_button()->isEnabled());

    view().view()->setFocus();
    view().view()->selectAll();
    QTest::keyClick(view().view(), Qt::Key_Delete);
    EXPECT_EQ(model().rowCount(), 0);
    app->history->wait_until_written();

    analyse(u"/watch/plain"_s);
    download();
    ASSERT_TRUE(wait_until([&] { return model().rowCount() == 1; })) << log().toStdString();
    boxes.answer_with(QMessageBox::Yes);
    view().clear_button()->click();
    EXPECT_EQ(boxes.texts,
              QStringList{u"Clear the whole history? The saved files are not deleted."_s});
    EXPECT_EQ(model().rowCount(), 0);
    app->close();
    app.reset();
    app = make_app(dir, "en_US");
    ASSERT_TRUE(show_history());
    EXPECT_EQ(model().rowCount(), 0);
}

// Off in the Options' member: a saved file leaves no entry.
TEST_F(HistoryFlow, OffRecordsNothing) {
    start({{"embed_thumbnail", false}, {"keep_history", false}});
    ASSERT_TRUE(show_history());
    analyse(u"/watch/plain"_s);
    download();
    ASSERT_TRUE(QFileInfo::exists(file(u"Plain clip 日本語.mp4"_s))) << log().toStdString();
    app->history->wait_until_written();
    QCoreApplication::processEvents();
    EXPECT_EQ(model().rowCount(), 0);
}
