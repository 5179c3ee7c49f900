#include <gtest/gtest.h>

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "download/download_list_file.h"
#include "download/download_list_model.h"
#include "download/download_list_view.h"
#include "download/download_session.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/options_choice.h"
#include "support/processes.h"
#include "support/read_only_folder.h"
#include "support/real_engine_app.h"
#include "updates/update_messages.h"

using namespace Qt::StringLiterals;

namespace {

// The engines saving into `folder`: their command lines name it after "--paths" (ffmpeg's,
// which name it too, are no engines). A child the engine has forked and not yet turned into
// another program carries the engine's command line too, and is not counted.
int engines_in(const QString& folder) {
    QList<qint64> engines;
    QList<qint64> parents;
    for (const qint64 pid : processes_naming(folder)) {
        const QByteArray command = read_file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!command.split('\0').contains("--paths"))
            continue;
        const QByteArray stat = read_file(QStringLiteral("/proc/%1/stat").arg(pid));
        // After the command's name in brackets: the state, then the parent's id.
        engines << pid;
        parents << stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
    }
    int count = 0;
    for (const qint64 parent : parents)
        count += engines.contains(parent) ? 0 : 1;
    return count;
}

class DownloadListFlow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        ASSERT_TRUE(prepare_real_engine(dir, destination.path()));
        app = make_app(dir, "en_US");
        QObject::connect(
            &app->downloads->scheduler(), &DownloadScheduler::row_started,
            [this](quint64 id) { started << app->downloads->model().find(id)->title; });
        QObject::connect(&app->downloads->scheduler(), &DownloadScheduler::row_ended,
                         [this](quint64 id) { ended << app->downloads->model().find(id)->title; });
        // Counts the engines now and then while the test runs.
        sampler.setInterval(50);
        QObject::connect(&sampler, &QTimer::timeout, [this] {
            most_engines = std::max(most_engines, engines_in(destination.path()));
        });
        sampler.start();
    }

    // Analyses the video and presses Download, for its sound alone when `sound`: a slow
    // video's sound trickles in for forty seconds, its picture for as long again.
    void add(const char* id, bool sound = false) {
        const int before = app->analysis->analysis_serial();
        app->url_var.set(server.watch_url(QString::fromLatin1(id)));
        ASSERT_TRUE(wait_until(
            [&] {
                return app->analysis->analysis_serial() > before && app->download_btn->isEnabled();
            },
            60000))
            << app->log->toPlainText().toStdString();
        if (sound)
            app->format_tree->setCurrentItem(
                app->format_tree->topLevelItem(app->format_tree->topLevelItemCount() - 1));
        app->download_btn->click();
    }

    bool all_ended(int rows) {
        return wait_until([&] { return ended.size() == rows && !app->cancel_btn->isEnabled(); },
                          240000);
    }

    QStringList states() const {
        QStringList texts;
        for (const DownloadRow& row : app->downloads->model().rows())
            texts << row.title + u": " + app->downloads->model().state_text(row);
        return texts;
    }

    BoxWatcher boxes{QMessageBox::No};
    MediaServer server;
    ScratchAppDir dir;
    QTemporaryDir destination;
    std::unique_ptr<App> app;
    QStringList started;
    QStringList ended;
    QTimer sampler;
    int most_engines = 0;
};

const QStringList TITLES{u"List clip 1 日本語"_s, u"List clip 2 日本語"_s, u"List clip 3 日本語"_s,
                         u"List clip 4 日本語"_s};

} // namespace

// The first video trickles in for forty seconds; three more are added while it runs. They
// start in the order they were added, never more at once than the limit, and all are saved.
TEST_F(DownloadListFlow, VideosAddedWhileOneRunsAreAllSavedInOrderWithinTheLimit) {
    for (const int limit : {1, 2}) {
        SCOPED_TRACE(limit);
        started.clear();
        ended.clear();
        most_engines = 0;
        app->downloads->model().clear_finished();
        for (const QString& name : QDir(destination.path()).entryList(QDir::Files))
            QDir(destination.path()).remove(name);
        const qsizetype complete_before =
            app->log->toPlainText().count(u"--- Download complete ---");
        ASSERT_TRUE(choose_options(
            *app, [&](OptionsWindow& window) { window.at_once_box->setValue(limit); }));
        EXPECT_EQ(app->downloads->scheduler().limit(), limit);

        add("slowitem1", true);
        ASSERT_TRUE(wait_until([&] { return engines_in(destination.path()) == 1; }, 60000));
        add("item2");
        add("item3");
        add("item4");
        EXPECT_TRUE(app->downloads->scheduler().is_running(app->downloads->model().id_at(0)))
            << states().join(u'\n').toStdString();
        ASSERT_TRUE(all_ended(4)) << states().join(u'\n').toStdString();

        EXPECT_EQ(started, TITLES);
        if (limit == 1) {
            EXPECT_EQ(ended, TITLES);
        }
        EXPECT_EQ(most_engines, limit);
        for (const DownloadRow& row : app->downloads->model().rows())
            EXPECT_EQ(row.state, RowState::saved) << row.title.toStdString();
        EXPECT_TRUE(QFileInfo::exists(destination.filePath(TITLES[0] + u".m4a")));
        for (const QString& title : TITLES.mid(1))
            EXPECT_TRUE(QFileInfo::exists(destination.filePath(title + u".mp4")))
                << title.toStdString();
        EXPECT_EQ(app->log->toPlainText().count(u"--- Download complete ---") - complete_before, 4);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(app->status_var.get(), u"Complete");
    }
    // The limit chosen is kept in the settings.
    EXPECT_TRUE(read_file(dir.file(u"settings.json"_s)).contains("\"parallel_downloads\": 2"));
}

// Stop on one row of the list ends that row's engine alone: the row reads Cancelled, no box
// opens, and the other row's progress goes on moving until it is saved.
TEST_F(DownloadListFlow, StoppingOneRowLeavesTheOtherRunning) {
    ASSERT_TRUE(
        choose_options(*app, [](OptionsWindow& window) { window.at_once_box->setValue(2); }));
    add("slowitem1", true);
    add("slowitem2", true);
    ASSERT_TRUE(wait_until([&] { return engines_in(destination.path()) == 2; }, 60000));
    const quint64 first = app->downloads->model().id_at(0);
    const quint64 second = app->downloads->model().id_at(1);
    app->downloads_view->view()->setCurrentIndex(app->downloads->model().index(0, 0));
    ASSERT_TRUE(app->downloads_view->stop_button()->isEnabled());
    app->downloads_view->stop_button()->click();
    ASSERT_TRUE(wait_until([&] { return ended.size() == 1; }, 60000));
    EXPECT_EQ(app->downloads->model().find(first)->state, RowState::cancelled);
    EXPECT_EQ(app->downloads->model().state_text(*app->downloads->model().find(first)),
              u"Cancelled");
    EXPECT_EQ(app->downloads->model().find(second)->state, RowState::running);
    EXPECT_EQ(engines_in(destination.path()), 1);
    EXPECT_TRUE(app->cancel_btn->isEnabled());
    EXPECT_TRUE(
        app->log->toPlainText().contains(u"--- Download cancelled: "_s + TITLES[0] + u" ---"_s));
    EXPECT_FALSE(app->log->toPlainText().contains(u"--- Download failed"));

    const auto percent = [&] {
        const DownloadRow* row = app->downloads->model().find(second);
        return row->progress ? row->progress->percent : -1.0;
    };
    const double before = percent();
    EXPECT_TRUE(wait_until([&] { return percent() > before; }, 60000))
        << states().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join(u'\n').toStdString();

    ASSERT_TRUE(all_ended(2)) << states().join(u'\n').toStdString();
    EXPECT_EQ(app->downloads->model().find(second)->state, RowState::saved);
    EXPECT_TRUE(QFileInfo::exists(destination.filePath(TITLES[1] + u".m4a")));
    EXPECT_FALSE(QFileInfo::exists(destination.filePath(TITLES[0] + u".m4a")));
    EXPECT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join(u'\n').toStdString();
}

// A video whose engine cannot write into its folder fails while another runs: its row says why,
// in its text and its tooltip, the log names it, no box opens and the other row goes on. Tried
// again once it is the only row left, the same failure gets the box of a download run alone.
TEST_F(DownloadListFlow, AFailureWhileAnotherRunsIsToldInItsRowAndAloneInItsBox) {
    QTemporaryDir blocked_parent;
    const QString blocked = blocked_parent.filePath(u"blocked"_s);
    ASSERT_TRUE(QDir().mkpath(blocked));
    const ReadOnlyFolder read_only(blocked);
    if (!read_only.active())
        GTEST_SKIP() << "no folder here refuses new files";
    ASSERT_TRUE(
        choose_options(*app, [](OptionsWindow& window) { window.at_once_box->setValue(2); }));
    add("slowitem1");
    ASSERT_TRUE(wait_until([&] { return engines_in(destination.path()) == 1; }, 60000));
    app->dest_var.set(blocked);
    add("item2");
    const quint64 first = app->downloads->model().id_at(0);
    const quint64 failed = app->downloads->model().id_at(1);
    ASSERT_TRUE(wait_until(
        [&] { return app->downloads->model().find(failed)->state == RowState::failed; }, 60000))
        << states().join(u'\n').toStdString();
    const DownloadRow row = *app->downloads->model().find(failed);
    EXPECT_FALSE(row.error.isEmpty());
    const QModelIndex state_cell =
        app->downloads->model().index(1, DownloadListModel::state_column);
    EXPECT_EQ(state_cell.data().toString(), u"Failed: "_s + row.error);
    EXPECT_EQ(state_cell.data(Qt::ToolTipRole).toString(), u"Failed: "_s + row.error);
    EXPECT_TRUE(app->log->toPlainText().contains(u"--- Download failed: "_s + TITLES[1] + u": "_s +
                                                 row.error + u" ---"_s))
        << app->log->toPlainText().right(2000).toStdString();
    EXPECT_EQ(app->downloads->model().find(first)->state, RowState::running);
    const auto percent = [&] {
        const DownloadRow* running = app->downloads->model().find(first);
        return running->progress ? running->progress->percent : -1.0;
    };
    const double before = percent();
    EXPECT_TRUE(wait_until([&] { return percent() != before; }, 60000))
        << states().join(u'\n').toStdString();
    EXPECT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join(u'\n').toStdString();

    // Stopped when it is the only row running, a row is cancelled without a box too.
    app->downloads_view->view()->setCurrentIndex(app->downloads->model().index(0, 0));
    app->downloads_view->stop_button()->click();
    ASSERT_TRUE(wait_until([&] { return !app->cancel_btn->isEnabled(); }, 60000));
    EXPECT_EQ(app->downloads->model().find(first)->state, RowState::cancelled);
    EXPECT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join(u'\n').toStdString();

    app->downloads_view->view()->setCurrentIndex(app->downloads->model().index(1, 0));
    ASSERT_TRUE(app->downloads_view->retry_button()->isEnabled());
    app->downloads_view->retry_button()->click();
    ASSERT_TRUE(wait_until([&] { return !boxes.titles.isEmpty(); }, 60000))
        << states().join(u'\n').toStdString();
    EXPECT_EQ(boxes.titles, QStringList{u"Download failed"_s});
    EXPECT_EQ(boxes.texts, QStringList{app->downloads->model().find(failed)->error});
    EXPECT_EQ(app->downloads->model().find(failed)->state, RowState::failed);
    EXPECT_EQ(app->status_var.get(), u"Failed");
    EXPECT_TRUE(app->log->toPlainText().endsWith(u"--- Download failed ---\n"))
        << app->log->toPlainText().right(2000).toStdString();
}

// A box that a message opens while a row runs holds nothing: the row's progress goes on while
// it is open, be it for an analysis that failed or for the release check's answer.
TEST_F(DownloadListFlow, ABoxOpenedWhileARowRunsHoldsNotItsProgress) {
    add("slowitem1");
    const quint64 running = app->downloads->model().id_at(0);
    const auto percent = [&] {
        const DownloadRow* row = app->downloads->model().find(running);
        return row->progress ? row->progress->percent : -1.0;
    };
    ASSERT_TRUE(wait_until([&] { return percent() >= 0.0; }, 60000))
        << states().join(u'\n').toStdString();
    struct Case {
        const char* name;
        QString title;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"an analysis that failed", u"Could not retrieve video information"_s,
         [&] {
             app->url_var.set(server.watch_url(u"unavailable"_s));
         }},
        {"the release check's answer", u"Update Check"_s,
         [&] {
             app->q->post({UPDATE_INFO_KIND, u"v0.6.5 is the latest version."_s});
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        boxes.titles.clear();
        std::optional<double> at_open;
        bool moved = false;
        boxes.answer_when(
            [&] {
                if (!at_open)
                    at_open = percent();
                moved = percent() != *at_open;
                return moved;
            },
            30000);
        each.open();
        ASSERT_TRUE(wait_until([&] { return !boxes.titles.isEmpty(); }, 60000))
            << app->log->toPlainText().right(2000).toStdString();
        EXPECT_EQ(boxes.titles, QStringList{each.title});
        EXPECT_TRUE(moved) << "at " << at_open.value_or(-1) << "% while the box was open";
        EXPECT_EQ(app->downloads->model().find(running)->state, RowState::running);
    }

    boxes.titles.clear();
    app->downloads_view->view()->setCurrentIndex(app->downloads->model().index(0, 0));
    app->downloads_view->stop_button()->click();
    ASSERT_TRUE(wait_until([&] { return !app->cancel_btn->isEnabled(); }, 60000));
    EXPECT_EQ(app->downloads->model().find(running)->state, RowState::cancelled);
    EXPECT_TRUE(boxes.titles.isEmpty()) << boxes.texts.join(u'\n').toStdString();
}

// Closing the window ends every row's engine, with what each started, and keeps the rows that
// ran in the list file, to run again at the next start.
TEST_F(DownloadListFlow, ClosingEndsEveryEngineAndKeepsTheRowsThatRan) {
    ASSERT_TRUE(
        choose_options(*app, [](OptionsWindow& window) { window.at_once_box->setValue(2); }));
    add("slowitem1", true);
    add("slowitem2", true);
    ASSERT_TRUE(wait_until([&] { return engines_in(destination.path()) == 2; }, 60000));
    app->close();
    EXPECT_TRUE(wait_until([&] { return processes_naming(destination.path()).isEmpty(); }, 10000))
        << processes_naming(destination.path()).size();
    const std::optional<std::vector<DownloadRow>> kept =
        rows_from_document(read_file(dir.file(u"downloads.json"_s)));
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 2U);
    EXPECT_EQ((*kept)[0].title, TITLES[0]);
    EXPECT_EQ((*kept)[1].state, RowState::queued);
}
