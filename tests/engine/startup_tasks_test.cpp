#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "support/app_fixture.h"
#include "support/files.h"

namespace {

void fake_tools(const AppPaths& paths, const QByteArray& engine_body) {
    QDir().mkpath(paths.TOOLS_DIR);
    for (const QString& tool : {paths.YT_DLP, paths.FFMPEG, paths.FFPROBE}) {
        write_file(tool, "#!/bin/sh\n" + engine_body);
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

} // namespace

TEST(StartupTasks, MissingToolsAreReportedOnceAndNothingElseRuns) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    QDir().mkpath(paths.TOOLS_DIR);
    write_file(paths.YT_DLP, "#!/bin/sh\n");
    QElapsedTimer clock;
    clock.start();
    auto app = make_app(dir, "en_US");

    QString title;
    QString text;
    qint64 shown_after = -1;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown_after = clock.elapsed();
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    watcher.start(20);
    ASSERT_TRUE(wait_until([&] { return shown_after >= 0; }));
    EXPECT_GE(shown_after, 800);
    EXPECT_EQ(title, u"Required files are missing");
    EXPECT_EQ(text, u"Required files were not found in the tools folder.\n\n" + paths.FFMPEG +
                        u'\n' + paths.FFPROBE + u"\n\nPlease run build_portable.bat again.");
    // Neither the engine's self-update nor anything else follows in this run.
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(paths.engine_update_stamp));
}

TEST(StartupTasks, WithAllToolsTheEngineUpdatesItselfIntoTheLog) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    fake_tools(paths, "echo 'yt-dlp is up to date (2026.12.01)'\n");
    auto app = make_app(dir);
    ASSERT_TRUE(wait_until([&] { return !app->log->toPlainText().isEmpty(); }));
    EXPECT_EQ(app->log->toPlainText(), u"[yt-dlp auto-update] yt-dlp is up to date (2026.12.01)\n");
    EXPECT_TRUE(QFile::exists(paths.engine_update_stamp));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
