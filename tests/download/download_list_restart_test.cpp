#include <gtest/gtest.h>

#include <QDir>
#include <QPlainTextEdit>

#include "download/download_list_file.h"
#include "download/download_session.h"
#include "support/app_fixture.h"
#include "support/files.h"

using namespace Qt::StringLiterals;

namespace {

DownloadRow row(quint64 id, const QString& title, RowState state) {
    DownloadRow made;
    made.id = id;
    made.title = title;
    made.saved_as = u"240p / VP9"_s;
    made.log_line = u"--- Download started: 240p / VP9 / format 242 ---"_s;
    made.job = {u"https://site.test/"_s + title, u"242+bestaudio/best"_s, false, u"/dl"_s,
                title + u".mp4"_s};
    made.state = state;
    made.error = state == RowState::failed ? u"The video is private."_s : QString();
    return made;
}

} // namespace

// Rows that wait for the user (failed, cancelled) come back as they were, beside the settings.
TEST(DownloadListRestart, TheRowsOfTheLastRunComeBack) {
    ScratchAppDir dir;
    write_file(dir.file(u"downloads.json"_s),
               download_list_document({row(4, u"Failed"_s, RowState::failed),
                                       row(9, u"Cancelled"_s, RowState::cancelled)}));
    const auto app = make_app(dir);
    ASSERT_EQ(app->downloads->model().rowCount(), 2);
    EXPECT_EQ(app->downloads->model().state_text(app->downloads->model().rows()[0]),
              u"Failed: The video is private.");
    EXPECT_EQ(app->downloads->model().rows()[1].title, u"Cancelled");
    EXPECT_EQ(app->downloads->model().rows()[1].state, RowState::cancelled);
    EXPECT_TRUE(app->log->toPlainText().isEmpty());
    // A row added now gets an id of its own.
    EXPECT_GT(app->downloads->model().add_row(row(0, u"New"_s, RowState::failed)), 9u);
}

// A damaged list is set aside with a log line; the app starts with an empty list and the
// settings are read as ever.
TEST(DownloadListRestart, ADamagedListIsSetAsideAndTheSettingsStay) {
    ScratchAppDir dir;
    write_file(dir.file(u"downloads.json"_s), "{\"version\": 1, \"rows\": [{\"id\": ");
    write_file(dir.file(u"settings.json"_s), "{\"cookie_browser\": \"Edge\"}");
    const auto app = make_app(dir);
    EXPECT_EQ(app->downloads->model().rowCount(), 0);
    EXPECT_EQ(app->cookie_var.get(), u"Edge");
    const QStringList set_aside =
        QDir(dir.path()).entryList({u"downloads.damaged-*.json"_s}, QDir::Files);
    ASSERT_EQ(set_aside.size(), 1);
    EXPECT_EQ(read_file(dir.file(set_aside.front())), "{\"version\": 1, \"rows\": [{\"id\": ");
    EXPECT_EQ(app->log->toPlainText(),
              load_log_lines({{}, set_aside.front(), {}}, app->lang.load()).join(u'\n') + u'\n');
    EXPECT_EQ(read_file(dir.file(u"settings.json"_s)), "{\"cookie_browser\": \"Edge\"}");
}

// Rows of a list file that would reach outside their folder are left out, each with a log
// line; the rest come back, and a new row gets an id no loaded row has.
TEST(DownloadListRestart, ARowThatReachesOutsideItsFolderIsLeftOut) {
    ScratchAppDir dir;
    DownloadRow climbing = row(3, u"Climbing"_s, RowState::queued);
    climbing.job.file_name = u"../victim/Hostile subs.mp4"_s;
    DownloadRow relative = row(5, u"Relative"_s, RowState::queued);
    relative.job.dest = u"../../x"_s;
    DownloadRow kept = row(MAX_ROW_ID, u"Kept"_s, RowState::failed);
    write_file(dir.file(u"downloads.json"_s), download_list_document({climbing, relative, kept}));
    const auto app = make_app(dir);
    ASSERT_EQ(app->downloads->model().rowCount(), 1);
    EXPECT_EQ(app->downloads->model().rows()[0].title, u"Kept");
    EXPECT_EQ(app->log->toPlainText(),
              u"[Download list] The row “Climbing” of the list file was left out: its folder or "
              u"its file name is not valid.\n"
              u"[Download list] The row “Relative” of the list file was left out: its folder or "
              u"its file name is not valid.\n");
    EXPECT_TRUE(QDir(dir.path()).entryList({u"downloads.damaged-*.json"_s}).isEmpty());
    const quint64 added = app->downloads->model().add_row(row(0, u"New"_s, RowState::failed));
    EXPECT_GT(added, MAX_ROW_ID);
}
