#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

#include "analysis/analysis_messages.h"
#include "download/download_session.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/files.h"
#include "support/testbench.h"

namespace {

FormatItem video_only_format() {
    FormatItem item;
    item.format_id = QStringLiteral("248");
    item.height = 1080;
    item.codec = QStringLiteral("VP9");
    item.acodec = QStringLiteral("none");
    return item;
}

// A window whose last analysis left a document and a one-row list behind, answered as the
// analysis worker answers.
void analysed(App& app) {
    app.analysis->handle({ANALYSIS_KIND, AnalysisResult{app.analysis->analysis_serial(),
                                                        QStringLiteral("https://example.test/v"),
                                                        nlohmann::ordered_json{{"title", "clip"}},
                                                        {video_only_format()},
                                                        std::nullopt}});
}

// Tools that pass the check and an engine whose every run fails.
bool fake_failing_tools(const ScratchAppDir& dir) {
    return write_fake_tool(dir.path(), QStringLiteral("yt-dlp"), "exit 1\n") &&
           write_fake_tool(dir.path(), QStringLiteral("ffmpeg"), "exit 0\n") &&
           write_fake_tool(dir.path(), QStringLiteral("ffprobe"), "exit 0\n");
}

} // namespace

TEST(DownloadChecks, TheFirstFailingCheckAloneSpeaks) {
    ScratchAppDir dir;
    auto app = make_app(dir, "en_US");
    BoxWatcher boxes;
    struct Step {
        std::function<void()> arrange;
        const char* title;
        const char* text;
    };
    const Step steps[] = {
        {[&] { app->dest_var.set(QStringLiteral("   ")); }, "URL", "Please paste a video URL."},
        {[&] { app->url_var.set(QStringLiteral("  not a web address ")); }, "Video format",
         "Please select a video format from the list."},
        {[&] { app->_fill_formats({video_only_format()}); }, "Destination",
         "Please select a destination folder."},
        {[&] { app->dest_var.set(dir.file(QStringLiteral("out"))); }, "Analysis",
         "Please analyze the video before downloading."},
    };
    for (const Step& step : steps) {
        step.arrange();
        boxes.titles.clear();
        boxes.texts.clear();
        app->_start();
        ASSERT_EQ(boxes.titles, QStringList{QString::fromUtf8(step.title)});
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(step.text)});
        EXPECT_FALSE(app->cancel_btn->isEnabled());
    }
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("settings.json"))));
    EXPECT_TRUE(app->log->toPlainText().isEmpty());
}

TEST(DownloadChecks, JapaneseBoxes) {
    ScratchAppDir dir;
    auto app = make_app(dir, "ja_JP");
    BoxWatcher boxes;
    app->_start();
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("URL")});
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("動画URLを貼り付けてください。")});
}

TEST(DownloadChecks, ADestinationThatCannotBeMadeIsReportedAndNothingStarts) {
    ScratchAppDir dir;
    auto app = make_app(dir, "en_US");
    analysed(*app);
    write_file(dir.file(QStringLiteral("a_file")), "x");
    app->url_var.set(QStringLiteral("https://example.test/v"));
    app->dest_var.set(dir.file(QStringLiteral("a_file/below")));
    BoxWatcher boxes;
    app->_start();
    ASSERT_EQ(boxes.titles, QStringList{QStringLiteral("Destination")});
    EXPECT_TRUE(boxes.texts.front().contains(dir.file(QStringLiteral("a_file/below"))));
    EXPECT_FALSE(app->cancel_btn->isEnabled());
    EXPECT_TRUE(app->download_btn->isEnabled());
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("settings.json"))));
}

TEST(DownloadChecks, AFailedRunReturnsToRestWithTheGeneralExplanation) {
#ifdef _WIN32
    GTEST_SKIP() << "its fake engine is a shell script";
#endif
    ScratchAppDir dir;
    ASSERT_TRUE(fake_failing_tools(dir));
    auto app = make_app(dir, "en_US");
    analysed(*app);
    app->url_var.set(QStringLiteral("https://example.test/v"));
    app->dest_var.set(dir.file(QStringLiteral("out/deeper")));
    BoxWatcher boxes;
    app->download_btn->click();
    EXPECT_EQ(app->status_var.get(), u"Starting…");
    EXPECT_TRUE(
        app->log->toPlainText().contains(u"--- Download started: 1080p / VP9 / format 248 ---"));
    ASSERT_TRUE(wait_until([&] { return !boxes.texts.isEmpty(); }, 30000));
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Download failed")});
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral(
                               "The operation failed. Details are shown in the log below.")});
    EXPECT_EQ(app->status_var.get(), u"Failed");
    EXPECT_TRUE(app->log->toPlainText().endsWith(u"--- Download failed ---\n"));
    EXPECT_TRUE(app->download_btn->isEnabled());
    EXPECT_FALSE(app->cancel_btn->isEnabled());
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("out/deeper"))).exists());
    // Cancel after the run has ended does nothing.
    app->_cancel();
    EXPECT_EQ(app->status_var.get(), u"Failed");
}

// A folder typed as a relative path is the one below the working folder, and the row keeps it
// as an absolute path, the same folder at any later start.
TEST(DownloadChecks, ARelativeDestinationIsKeptAsAnAbsolutePath) {
#ifdef _WIN32
    GTEST_SKIP() << "its fake engine is a shell script";
#endif
    ScratchAppDir dir;
    ASSERT_TRUE(fake_failing_tools(dir));
    auto app = make_app(dir, "en_US");
    analysed(*app);
    app->url_var.set(QStringLiteral("https://example.test/v"));
    const QString working = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(working); });
    app->dest_var.set(QStringLiteral("videos/../relative"));
    BoxWatcher boxes;
    app->download_btn->click();
    ASSERT_EQ(app->downloads->model().rows().size(), 1u);
    EXPECT_EQ(app->downloads->model().rows().front().job.dest,
              dir.file(QStringLiteral("relative")));
    EXPECT_TRUE(QDir(dir.file(QStringLiteral("relative"))).exists());
    ASSERT_TRUE(wait_until([&] { return !app->cancel_btn->isEnabled(); }, 30000));
}
