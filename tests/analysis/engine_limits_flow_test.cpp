// Documents the real engine prints for pages whose texts and numbers a real site can give:
// a title cut inside an emoji, sizes and durations beyond any field, nesting beyond what the
// app reads. The test bench's plugin answers for them (see its list of ids).
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/real_engine_app.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int SIZE_COLUMN = 4;
constexpr int ID_COLUMN = 5;

// The size the format list shows for the format `id`.
QString size_text(const QTreeWidget* tree, QLatin1StringView id) {
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        if (tree->topLevelItem(row)->text(ID_COLUMN) == id)
            return tree->topLevelItem(row)->text(SIZE_COLUMN);
    return {};
}

class EngineLimitsFlow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        ASSERT_TRUE(prepare_real_engine(dir));
        app = make_app(dir, "en_US");
        ASSERT_TRUE(wait_for_runtime_line(*app)) << app->log->toPlainText().toStdString();
    }

    bool analysed() {
        return wait_until(
            [this] {
                return app->analyze_btn->isEnabled() && app->analysis->analysis_serial() > 0;
            },
            60000);
    }

    BoxWatcher boxes;
    MediaServer server;
    ScratchAppDir dir;
    std::unique_ptr<App> app;
};

} // namespace

// The engine prints the half of the emoji that is left as a lone surrogate's escape; the size
// of 2^70 bytes and the duration of 1e300 seconds are valid JSON numbers.
TEST_F(EngineLimitsFlow, ATextCutInsideAnEmojiAndHugeNumbersAreShown) {
    app->url_var.set(server.watch_url(u"cutemoji"_s));
    ASSERT_TRUE(analysed());
    ASSERT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(app->status_var.get(), u"Analysis complete: 4 video formats")
        << app->log->toPlainText().toStdString();
    EXPECT_EQ(app->title_var.get(), u"Title: Cut clip \uFFFD");
    EXPECT_EQ(app->duration_var.get(), u"Duration: -");
    ASSERT_TRUE(app->analysis->video_info());
    EXPECT_EQ(app->analysis->video_info()->value("description", ""),
              "A description cut inside an emoji \uFFFD");
    EXPECT_EQ(app->analysis->video_info()->value("filename", ""), "Cut clip \uFFFD.mkv");
    // The size beyond 64 bits is unknown, and so are the sizes reckoned from the duration.
    EXPECT_EQ(size_text(app->format_tree, TESTBENCH_H264_144), u"Unknown");
    EXPECT_EQ(size_text(app->format_tree, TESTBENCH_H264_240), u"Unknown");
    EXPECT_NE(size_text(app->format_tree, TESTBENCH_VP9_240), u"Unknown");
    EXPECT_TRUE(app->download_btn->isEnabled());

    // Saved under the name the app shows, the half emoji as U+FFFD.
    QTemporaryDir destination;
    app->dest_var.set(destination.path());
    app->download_btn->click();
    ASSERT_TRUE(wait_until([&] { return !app->cancel_btn->isEnabled(); }, 120000));
    EXPECT_TRUE(app->log->toPlainText().endsWith(u"--- Download complete ---\n"))
        << app->log->toPlainText().toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
    EXPECT_EQ(QDir(destination.path()).entryList({u"*.mp4"_s}),
              QStringList{u"Cut clip \uFFFD.mp4"_s});
}

// A document nested deeper than the app reads fails the analysis, the log saying why, and
// the app goes on: the next video is analysed as ever.
TEST_F(EngineLimitsFlow, ADocumentNestedTooDeepIsAnAnalysisError) {
    app->url_var.set(server.watch_url(u"deepdoc"_s));
    ASSERT_TRUE(wait_until([&] { return !boxes.texts.isEmpty(); }, 60000))
        << app->log->toPlainText().toStdString();
    const QString reason =
        u"The engine's answer nests deeper than 256 levels and cannot be read."_s;
    EXPECT_EQ(boxes.titles.front(), u"Could not retrieve video information");
    EXPECT_TRUE(app->log->toPlainText().contains(u"[Analysis error] " + reason))
        << app->log->toPlainText().toStdString();
    EXPECT_EQ(app->status_var.get(), u"Analysis failed");
    EXPECT_FALSE(app->analysis->video_info());

    const int failed = app->analysis->analysis_serial();
    app->url_var.set(server.watch_url(u"plain"_s));
    ASSERT_TRUE(wait_until([&] { return app->analysis->analysis_serial() > failed; }, 5000));
    ASSERT_TRUE(analysed());
    EXPECT_EQ(app->status_var.get(), u"Analysis complete: 4 video formats");
}
