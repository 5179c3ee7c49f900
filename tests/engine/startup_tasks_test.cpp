#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include "download/download_list_file.h"
#include "support/app_fixture.h"
#include "support/files.h"
#include "support/testbench.h"

using namespace Qt::StringLiterals;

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

// Once the start has read the engine's release, the engine is handed the runtime in tools/.
TEST(StartupTasks, AnEngineThatTakesTheRuntimeInToolsIsHandedItOnceItsReleaseIsRead) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    fake_tools(paths, "if [ \"$2\" = --version ]; then echo 2026.08.19; fi\n");
    ASSERT_TRUE(write_fake_tool(dir.path(), u"deno"_s, "echo 'deno 2.9.6 (stable, release)'"));
    keep_startup_offline(dir);
    auto app = make_app(dir);
    EXPECT_FALSE(app->_common_ytdlp_args().contains(u"--js-runtimes"_s));
    ASSERT_TRUE(wait_until([&] { return !app->log->toPlainText().isEmpty(); }));
    EXPECT_EQ(app->log->toPlainText(), u"[JavaScript] deno 2.9.6\n");
    const QStringList common = app->_common_ytdlp_args();
    const qsizetype option = common.indexOf(u"--js-runtimes"_s);
    ASSERT_GE(option, 0) << common.join(u' ').toStdString();
    EXPECT_EQ(common.value(option + 1), u"deno:"_s + QDir(paths.TOOLS_DIR).filePath(u"deno"_s));
}

// A row the last run left waiting starts once the engine "-U" leaves has told its release, and
// so is handed the runtime; a row started at once would run beside "-U" without it.
TEST(StartupTasks, RowsLeftWaitingStartWithTheRuntimeOnceTheEngineIsKnown) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    fake_tools(paths, "case \"$2\" in\n"
                      "-U) sleep 1; echo 'yt-dlp is up to date (2026.08.19)';;\n"
                      "--version) echo 2026.08.19;;\n"
                      "*) echo \"$*\" >> \"$(dirname \"$0\")/downloads\";;\n"
                      "esac\n");
    ASSERT_TRUE(write_fake_tool(dir.path(), u"deno"_s, "echo 'deno 2.9.6 (stable, release)'"));
    write_file(paths.app_config_path, R"({"auto_check_updates": false})");
    DownloadRow waiting;
    waiting.id = 1;
    waiting.title = u"Waiting"_s;
    waiting.job = {u"https://site.test/waiting"_s, u"242+bestaudio/best"_s, false,
                   dir.file(u"videos"_s), u"Waiting.mp4"_s};
    waiting.state = RowState::queued;
    write_file(dir.file(u"downloads.json"_s), download_list_document({waiting}));
    auto app = make_app(dir);
    const QString downloads = QDir(paths.TOOLS_DIR).filePath(u"downloads"_s);
    ASSERT_TRUE(wait_until([&] { return QFile::exists(downloads); }));
    const QString run = QString::fromUtf8(read_file(downloads));
    EXPECT_TRUE(run.contains(u"--js-runtimes deno:"_s + QDir(paths.TOOLS_DIR).filePath(u"deno"_s)))
        << run.toStdString();
    EXPECT_TRUE(app->log->toPlainText().startsWith(
        u"[yt-dlp auto-update] yt-dlp is up to date (2026.08.19)\n[JavaScript] deno 2.9.6\n"_s))
        << app->log->toPlainText().toStdString();
}

namespace {

// Every entry below `root` with its modification time, to see that nothing was written there.
QStringList listing(const QString& root) {
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << it.filePath() + u' ' +
                       QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

} // namespace

// Installed from the package, the program folder belongs to root: the user's settings, the
// update stamp and the engine the user may update live in the user's own folders.
TEST(StartupTasks, InstalledLayoutKeepsTheUsersFilesInTheUsersFolders) {
    ScratchAppDir dir;
    const AppPaths packaged(dir.path());
    QTemporaryDir home;
    const UserFolders user{home.filePath(QStringLiteral(".config/tavrin")),
                           home.filePath(QStringLiteral(".local/share/tavrin")),
                           home.filePath(QStringLiteral(".cache/tavrin"))};
    const QString runs = home.filePath(QStringLiteral("runs"));
    // Debian's engine answers "-U" by pointing at the package manager, and "--version" with its
    // release; it records where it ran and how.
    fake_tools(packaged, "echo \"$0 $*\" >> '" + QFile::encodeName(runs) +
                             "'\nif [ \"$2\" = --version ]; then echo 2023.03.04; exit; fi\n"
                             "echo 'ERROR: As yt-dlp has been installed via apt, you should "
                             "use that to update.'\n");
    write_file(packaged.app_config_path, R"({"auto_check_updates": false})");
    const AppSetup setup{
        .app_dir = dir.path(), .locale_name = QStringLiteral("en_US"), .user_folders = user};
    const AppPaths paths(dir.path(), user);
    const QStringList before = listing(dir.path());

    auto app = std::make_unique<App>(setup);
    const QString runtime_line =
        u"[JavaScript] none (this yt-dlp, 2023.03.04, uses no JavaScript runtime)\n"_s;
    ASSERT_TRUE(wait_until([&] { return app->log->toPlainText().endsWith(runtime_line); }));
    EXPECT_EQ(app->log->toPlainText(), u"[yt-dlp auto-update] ERROR: As yt-dlp has been installed "
                                       u"via apt, you should use that to update.\n"_s +
                                           runtime_line);
    const QByteArray engine = QFile::encodeName(paths.YT_DLP);
    EXPECT_EQ(read_file(runs),
              engine + " --ignore-config -U\n" + engine + " --ignore-config --version\n");
    EXPECT_TRUE(QFile::exists(paths.engine_update_stamp));
    app->dest_var.set(QStringLiteral("/srv/videos"));
    app->lang.store(Language::ja);
    app->_on_close();
    app.reset();
    EXPECT_TRUE(QFile::exists(QDir(user.config).filePath(QStringLiteral("settings.json"))));
    EXPECT_EQ(listing(dir.path()), before);

    // The next start reads them back and, within the day, only asks the engine its release.
    app = std::make_unique<App>(setup);
    EXPECT_EQ(app->dest_var.get(), u"/srv/videos");
    EXPECT_EQ(app->lang.load(), Language::ja);
    const QString japanese_line =
        u"[JavaScript] なし（このyt-dlp 2023.03.04 はJavaScriptランタイムを使いません）\n"_s;
    ASSERT_TRUE(wait_until([&] { return !app->log->toPlainText().isEmpty(); }));
    QTest::qWait(500);
    EXPECT_EQ(app->log->toPlainText(), japanese_line);
    EXPECT_EQ(read_file(runs), engine + " --ignore-config -U\n" + engine +
                                   " --ignore-config --version\n" + engine +
                                   " --ignore-config --version\n");
    app.reset();
    EXPECT_EQ(listing(dir.path()), before);
}
