#include <cmath>
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "analysis/format_rows.h"
#include "analysis/thumbnail_worker.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/private_temp.h"
#include "support/real_engine_app.h"

using namespace Qt::StringLiterals;

namespace {

QStringList column(const QTreeWidget* tree, int index) {
    QStringList texts;
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        texts << tree->topLevelItem(row)->text(index);
    return texts;
}

// The document's format `id`; the engine lists them in an order of its own.
nlohmann::ordered_json format_of(const nlohmann::ordered_json& document, QLatin1StringView id) {
    for (const nlohmann::ordered_json& format : document["formats"])
        if (format.value("format_id", std::string()) ==
            std::string(id.data(), std::size_t(id.size())))
            return format;
    return {};
}

// The audio bit rate of the document's format `id`, as an audio row shows it.
QString kbps(const nlohmann::ordered_json& document, QLatin1StringView id) {
    return QString::number(std::llround(format_of(document, id).value("abr", 0.0))) + u" kbps";
}

// The real engine and ffmpeg against the test bench, in a scratch application directory.
class AnalysisFlow : public testing::Test {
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

    bool preview_settled() {
        return wait_until(
            [this] { return app->preview_label->text() != app->_tr(QStringLiteral("thumb_wait")); },
            60000);
    }

    PrivateTemp temp;
    BoxWatcher boxes;
    MediaServer server;
    ScratchAppDir dir;
    std::unique_ptr<App> app;
};

} // namespace

TEST_F(AnalysisFlow, PastedUrlShowsTheVideoTheRankedListAndTheThumbnail) {
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    app->url_var.set(u"  " + server.watch_url(QStringLiteral("ok")) + u"\n");
    ASSERT_TRUE(analysed());
    ASSERT_TRUE(boxes.texts.isEmpty()) << app->log->toPlainText().toStdString();
    EXPECT_EQ(app->analysis->analysis_serial(), 1);
    EXPECT_EQ(app->status_var.get(), u"Analysis complete: 4 video formats");
    EXPECT_EQ(app->title_var.get(), u"Title: " + testbench_title());
    EXPECT_EQ(app->channel_var.get(), u"Uploader: " + QString(TESTBENCH_UPLOADER));
    EXPECT_TRUE(app->duration_var.get().startsWith(u"Duration: 0:0"));
    // The video rows, then the sound alone.
    EXPECT_EQ(column(app->format_tree, 5),
              QStringList({TESTBENCH_VP9_240, TESTBENCH_H264_240, TESTBENCH_VP9_144,
                           TESTBENCH_H264_144, TESTBENCH_AAC}));
    EXPECT_EQ(column(app->format_tree, 0), QStringList({u"426×240"_s, u"426×240"_s, u"256×144"_s,
                                                        u"256×144"_s, u"Audio only"_s}));
    EXPECT_EQ(column(app->format_tree, 2).last(),
              QString(u"AAC / " + kbps(*app->analysis->video_info(), TESTBENCH_AAC)));
    ASSERT_TRUE(app->_selected_format());
    EXPECT_EQ(app->_selected_format()->format_id, TESTBENCH_VP9_240);
    EXPECT_TRUE(app->download_btn->isEnabled());
    ASSERT_TRUE(app->analysis->video_info());

    ASSERT_TRUE(preview_settled()) << app->preview_label->text().toStdString();
    ASSERT_TRUE(app->preview_photo) << app->preview_label->text().toStdString();
    EXPECT_EQ(app->preview_label->pixmap().size(), app->preview_photo->size());
    EXPECT_LE(app->preview_photo->width(), 380);
    EXPECT_LE(app->preview_photo->height(), 220);
    // The whole thumbnail is on screen, not a strip of it.
    EXPECT_TRUE(wait_until([&] {
        return app->preview_label->height() >= app->preview_photo->height();
    })) << app->preview_label->height()
        << " in a window " << app->height() << " high";
    ASSERT_TRUE(app->analysis->preview_tmp());
    EXPECT_EQ(temp.preview_folders().size(), 1);
    app->close();
    EXPECT_TRUE(temp.preview_folders().isEmpty());
}

// A music page, and a podcast's MP3 that the engine passes on without codecs: audio rows
// alone, the best selected, and Download available.
TEST_F(AnalysisFlow, APageWithSoundAloneListsItsAudioRows) {
    app->url_var.set(server.watch_url(QStringLiteral("audio")));
    ASSERT_TRUE(analysed());
    ASSERT_TRUE(boxes.texts.isEmpty()) << app->log->toPlainText().toStdString();
    EXPECT_EQ(app->status_var.get(), u"Analysis complete: 2 audio formats");
    EXPECT_EQ(column(app->format_tree, 5), QStringList({TESTBENCH_AAC, TESTBENCH_PODCAST}));
    EXPECT_EQ(column(app->format_tree, 0), QStringList({u"Audio only"_s, u"Audio only"_s}));
    EXPECT_EQ(column(app->format_tree, 1), QStringList({u"-"_s, u"-"_s}));
    ASSERT_TRUE(app->analysis->video_info());
    EXPECT_EQ(
        column(app->format_tree, 2),
        QStringList({u"AAC / " + kbps(*app->analysis->video_info(), TESTBENCH_AAC), u"MP3"_s}));
    EXPECT_EQ(column(app->format_tree, 3), QStringList({u"m4a"_s, u"mp3"_s}));
    const qint64 aac_size =
        format_of(*app->analysis->video_info(), TESTBENCH_AAC).value("filesize", qint64(0));
    EXPECT_EQ(column(app->format_tree, 4),
              QStringList({human_size(static_cast<double>(aac_size)), u"Unknown"_s}));
    ASSERT_TRUE(app->_selected_format());
    EXPECT_EQ(app->_selected_format()->format_id, TESTBENCH_AAC);
    EXPECT_TRUE(app->_selected_format()->audio_only);
    EXPECT_TRUE(app->download_btn->isEnabled());
    // The catalogue App offers is the very list the analysis filled in, audio rows and all.
    std::vector<QString> offered;
    for (const FormatItem& item : app->_prepare_formats(*app->analysis->video_info()))
        offered.push_back(item.format_id);
    EXPECT_EQ(offered, std::vector<QString>({TESTBENCH_AAC, TESTBENCH_PODCAST}));
}

TEST_F(AnalysisFlow, AudioRowsInAJapaneseWindow) {
    ScratchAppDir japanese_dir;
    ASSERT_TRUE(prepare_real_engine(japanese_dir));
    const std::unique_ptr<App> japanese = make_app(japanese_dir, "ja_JP");
    japanese->url_var.set(server.watch_url(QStringLiteral("opus")));
    ASSERT_TRUE(wait_until(
        [&] {
            return japanese->analyze_btn->isEnabled() && japanese->analysis->analysis_serial() > 0;
        },
        60000));
    ASSERT_TRUE(boxes.texts.isEmpty()) << japanese->log->toPlainText().toStdString();
    EXPECT_EQ(japanese->status_var.get(), u"解析完了：1種類の音声形式");
    EXPECT_EQ(column(japanese->format_tree, 0), QStringList{u"音声のみ"_s});
    ASSERT_TRUE(japanese->analysis->video_info());
    EXPECT_EQ(column(japanese->format_tree, 2),
              QStringList{u"Opus / " + kbps(*japanese->analysis->video_info(), TESTBENCH_OPUS)});
    EXPECT_EQ(column(japanese->format_tree, 5), QStringList{TESTBENCH_OPUS});
    EXPECT_TRUE(japanese->download_btn->isEnabled());
}

TEST_F(AnalysisFlow, ATypedUrlStartsOneAnalysisAndOnlyTheLatestIsShown) {
    const QString first = server.watch_url(QStringLiteral("ok"));
    for (qsizetype length = 1; length <= first.size(); length += 7) {
        app->url_var.set(first.left(length));
        QTest::qWait(40);
    }
    app->url_var.set(first);
    ASSERT_TRUE(analysed());
    EXPECT_EQ(app->analysis->analysis_serial(), 1);

    // A second URL while the first is in flight: only its result is shown.
    app->url_var.set(first);
    app->_analyze_now();
    app->url_var.set(server.watch_url(QStringLiteral("nothumb")));
    app->_analyze_now();
    // The two timers armed by those writes were left pending and start their own analyses.
    ASSERT_TRUE(wait_until(
        [&] { return app->analysis->analysis_serial() == 5 && app->analyze_btn->isEnabled(); },
        60000));
    EXPECT_EQ(app->preview_label->text(), u"No thumbnail");
    EXPECT_FALSE(app->preview_photo);
    EXPECT_FALSE(app->analysis->preview_tmp());
}

// The analysis succeeds, but the engine warned that it found no JavaScript runtime: the log
// says what that means and what to do.
TEST_F(AnalysisFlow, AMissingJavaScriptRuntimeIsExplainedInTheLog) {
    app->url_var.set(server.watch_url(QStringLiteral("nojs")));
    ASSERT_TRUE(analysed()) << app->log->toPlainText().toStdString();
    EXPECT_EQ(app->status_var.get(), u"Analysis complete: 4 video formats");
    const QString notice = QStringLiteral(
        "[JavaScript] No JavaScript runtime (Deno) was found, so most formats of this site cannot "
        "be read. Deno is missing from the tools folder: on Windows, run build_portable.bat again; "
        "on Linux, reinstall the package or place deno in the tools folder.\n");
    EXPECT_TRUE(app->log->toPlainText().endsWith(notice)) << app->log->toPlainText().toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
}

TEST_F(AnalysisFlow, BotVerificationIsExplainedAndTheEnginesTextLogged) {
    app->url_var.set(server.watch_url(QStringLiteral("bot")));
    ASSERT_TRUE(wait_until([&] { return !boxes.texts.isEmpty(); }, 60000));
    EXPECT_EQ(boxes.titles.front(), u"Could not retrieve video information");
    EXPECT_TRUE(boxes.texts.front().startsWith(u"YouTube requested bot verification."));
    const QString log = app->log->toPlainText();
    // After the start's line on the JavaScript runtime.
    EXPECT_TRUE(log.section(u'\n', 1).startsWith(u"[Analysis error] ")) << log.toStdString();
    EXPECT_TRUE(log.contains(u"Sign in to confirm")) << log.toStdString();
    EXPECT_EQ(app->status_var.get(), u"Analysis failed");
    EXPECT_EQ(app->preview_label->text(), u"Preview could not be loaded.");
    EXPECT_FALSE(app->download_btn->isEnabled());
    EXPECT_TRUE(app->analyze_btn->isEnabled());
    EXPECT_FALSE(app->analysis->video_info());
}

TEST_F(AnalysisFlow, UnreadableBrowserCookiesAreExplained) {
    app->cookie_var.set(QStringLiteral("Firefox"));
    app->url_var.set(server.watch_url(QStringLiteral("ok")));
    ASSERT_TRUE(wait_until([&] { return !boxes.texts.isEmpty(); }, 60000));
    EXPECT_EQ(boxes.texts.front(), u"Browser cookies could not be read. Close the selected "
                                   u"browser and try again, or select a different browser.");
}

// The test bench's plugin in the app's plugins folder, where a user puts one, and nowhere else:
// the engine finds it only through "--plugin-dirs". Debian's 2023 engine lacks that option.
TEST_F(AnalysisFlow, APluginInThePluginsFolderAnswersTheAnalysis) {
    const ToolRun help = run_tool(test_engine(), {QStringLiteral("--help")});
    if (!help.out.contains("--plugin-dirs"))
        GTEST_SKIP() << "this engine has no --plugin-dirs";
    const QString module = QStringLiteral("yt_dlp_plugins/extractor/tavrin_testbench.py");
    const QString installed = dir.file(QStringLiteral("plugins/tavrin-testbench/") + module);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).path()));
    ASSERT_TRUE(QFile::copy(QDir(testbench_dir()).filePath(module), installed));
    const QByteArray python_path = qgetenv("PYTHONPATH");
    qunsetenv("PYTHONPATH");
    app->url_var.set(server.watch_url(QStringLiteral("ok")));
    const bool done = analysed();
    qputenv("PYTHONPATH", python_path);
    ASSERT_TRUE(done);
    EXPECT_TRUE(boxes.texts.isEmpty()) << app->log->toPlainText().toStdString();
    EXPECT_EQ(app->status_var.get(), u"Analysis complete: 4 video formats");
    ASSERT_TRUE(app->analysis->video_info());
    EXPECT_EQ(app->analysis->video_info()->value("extractor_key", ""), "TavrinTestbench");
}

TEST_F(AnalysisFlow, FailedThumbnailsSayCouldNotDisplayAndLeaveNoFolder) {
    // An endless answer and a decompression bomb end like any other failed fetch, and in
    // time: the fetch has a total time limit.
    for (const char* id :
         {"thumbfail", "notimage", "playlistthumb", "passwdthumb", "endlessthumb", "bombthumb"}) {
        const int before = app->analysis->analysis_serial();
        app->url_var.set(server.watch_url(QString::fromLatin1(id)));
        ASSERT_TRUE(wait_until([&] { return app->analysis->analysis_serial() > before; }, 5000))
            << id;
        ASSERT_TRUE(analysed()) << id;
        QElapsedTimer settling;
        settling.start();
        ASSERT_TRUE(preview_settled()) << id;
        EXPECT_LT(
            settling.elapsed(),
            std::chrono::milliseconds(THUMBNAIL_TOTAL_TIMEOUT + std::chrono::seconds(5)).count())
            << id;
        EXPECT_EQ(app->preview_label->text(), u"Could not display thumbnail.") << id;
        EXPECT_FALSE(app->preview_photo) << id;
        EXPECT_TRUE(wait_until([&] { return temp.preview_folders().isEmpty(); }, 2000)) << id;
    }
}
