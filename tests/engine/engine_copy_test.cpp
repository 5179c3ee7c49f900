#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "engine/child_process.h"
#include "engine/engine_copy.h"
#include "engine/engine_self_update.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/read_only_folder.h"
#include "support/real_engine_app.h"
#include "support/test_paths.h"
#include "support/testbench.h"

// The engine file run from its compiled copy: small engines in the single-file form that tell
// where they ran from, and the real engines replacing each other.

using namespace Qt::StringLiterals;

namespace {

// An engine in the single-file form. It prints "copy" or "file" for where its package was
// imported from, its version, the first folder on its PATH and its arguments, one a line;
// asked for a document, it answers one whose title says where it ran. An address ending in
// "/list" is a list of two videos, and a video of it is saved only from the copy.
const QByteArray FAKE_ENGINE_MAIN = R"(import json, os, sys
import yt_dlp
where = "copy" if os.path.isdir(os.path.dirname(yt_dlp.__file__)) else "file"
url = sys.argv[-1]
if "--dump-single-json" in sys.argv and url.endswith("/list"):
    print(json.dumps({"_type": "playlist", "title": where, "entries": [
        {"_type": "url", "url": f"{url}/{n}", "title": f"Video {n}"} for n in (1, 2)]}))
elif "--dump-single-json" in sys.argv:
    print(json.dumps({"title": where, "formats": [
        {"format_id": "1", "vcodec": "avc1", "acodec": "mp4a", "height": 144, "ext": "mp4"}]}))
elif "/list/" in url:
    print("[download] 100% of 1.00MiB" if where == "copy" else "ERROR: run from the file")
    sys.exit(0 if where == "copy" else 1)
else:
    print(where, yt_dlp.VERSION, os.environ["PATH"].split(os.pathsep)[0], *sys.argv[1:],
          sep="\n")
)";

// Writes the zip behind the "#!/usr/bin/env python3" line, as the engine's release does; a
// padding module makes the copy as large as a test needs.
const QString ZIPAPP_WRITER = QStringLiteral(R"(import os, sys, zipfile
path, version, padding, main = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
with open(path, "wb") as file:
    file.write(b"#!/usr/bin/env python3\n")
    with zipfile.ZipFile(file, "w") as archive:
        archive.writestr("__main__.py", main)
        archive.writestr("yt_dlp/__init__.py", f"VERSION = {version!r}\n")
        archive.writestr("yt_dlp/padding.py", "#" * padding + "\n")
os.chmod(path, 0o755)
)");

void write_fake_engine(const QString& path, const QString& version, int padding = 0) {
    const ToolRun run = run_tool(QStringLiteral("python3"),
                                 {QStringLiteral("-c"), ZIPAPP_WRITER, path, version,
                                  QString::number(padding), QString::fromUtf8(FAKE_ENGINE_MAIN)});
    ASSERT_EQ(run.exit_code, 0) << run.err.toStdString();
}

QString sha256_of(const QString& path) {
    return QString::fromLatin1(
        QCryptographicHash::hash(read_file(path), QCryptographicHash::Sha256).toHex());
}

struct EngineOutput {
    int exit_code = -1;
    QStringList lines;
};

EngineOutput run(const EngineLaunch& launch) {
    ChildProcess child(launch.arguments, ChildProcess::Channels::separate, launch.path_folder);
    child.start();
    const ChildExit exit = child.wait(std::chrono::minutes(2));
    return {exit.exit_code,
            QString::fromUtf8(exit.standard_output).split(u'\n', Qt::SkipEmptyParts)};
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A portable application directory whose tools/yt-dlp is a small engine.
class EngineCopyTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(paths.TOOLS_DIR));
        write_fake_engine(paths.YT_DLP, QStringLiteral("1.0"));
    }

    QStringList command() const {
        return {paths.YT_DLP, QStringLiteral("--one"), QStringLiteral("two words")};
    }

    // The copy's folder for the file as it is now.
    QString copy_folder() const {
        return QDir(paths.ENGINE_COPIES_DIR).filePath(sha256_of(paths.YT_DLP));
    }

    ScratchAppDir dir;
    const AppPaths paths{dir.path()};
    EngineCopy engine{paths.YT_DLP, paths.ENGINE_COPIES_DIR};
};

} // namespace

TEST_F(EngineCopyTest, ARunUsesTheFileUntilTheCopyIsMadeAndTheCopyAfterwards) {
    const EngineLaunch before = engine.launch(command());
    EXPECT_FALSE(before.from_copy);
    EXPECT_EQ(before.arguments, command());
    // The PATH line is left out: an interpreter started through a version manager's stand-in
    // may find its own folder put first.
    QStringList from_file = run(before).lines;
    from_file.removeAt(2);
    EXPECT_EQ(from_file, QStringList({u"file"_s, u"1.0"_s, u"--one"_s, u"two words"_s}));

    engine.prepare();
    const EngineLaunch after = engine.launch(command());
    ASSERT_TRUE(after.from_copy);
    ASSERT_EQ(after.arguments.size(), 4);
    EXPECT_TRUE(QFileInfo(after.arguments[0]).isExecutable()) << after.arguments[0].toStdString();
    // Named after the file's content, in the portable layout beside the executable.
    EXPECT_EQ(after.arguments[1], copy_folder());
    EXPECT_TRUE(after.arguments[1].startsWith(dir.file(QStringLiteral("cache/engine/"))));
    EXPECT_EQ(after.arguments.mid(2), command().mid(1));
    EXPECT_EQ(after.path_folder, paths.TOOLS_DIR);
    // The same arguments reach the engine, with tools/ still leading its PATH.
    const EngineOutput from_copy = run(after);
    EXPECT_EQ(from_copy.exit_code, 0);
    EXPECT_EQ(from_copy.lines,
              QStringList({u"copy"_s, u"1.0"_s, paths.TOOLS_DIR, u"--one"_s, u"two words"_s}));
    // The modules are compiled beside their sources.
    EXPECT_FALSE(QDir(QDir(copy_folder()).filePath(QStringLiteral("yt_dlp/__pycache__")))
                     .entryList({QStringLiteral("__init__.*.pyc")}, QDir::Files)
                     .isEmpty());
    EXPECT_EQ(entries(paths.ENGINE_COPIES_DIR), QStringList({sha256_of(paths.YT_DLP)}));
    // The next start, or another instance of the app, runs from it at once.
    EXPECT_EQ(EngineCopy(paths.YT_DLP, paths.ENGINE_COPIES_DIR).launch(command()).arguments,
              after.arguments);

    // Any other command, "-U" included, runs as it is.
    const QStringList other{QStringLiteral("/usr/bin/ffmpeg"), QStringLiteral("-version")};
    EXPECT_EQ(engine.launch(other).arguments, other);
    EXPECT_FALSE(engine.launch(other).from_copy);
}

// "-U" replaces the file, so the engine runs as the file itself, whatever copy is ready.
TEST_F(EngineCopyTest, SelfUpdateRunsTheFileItselfWhileACopyIsReady) {
    engine.prepare();
    ASSERT_TRUE(engine.launch(command()).from_copy);
    const std::optional<QString> line = run_engine_self_update(paths, QDateTime::currentDateTime());
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->startsWith(u"[yt-dlp auto-update] file | 1.0 | ")) << line->toStdString();
    EXPECT_TRUE(line->endsWith(u" | -U")) << line->toStdString();
}

// The copy belongs to the file's content: a file replaced by one of the same size and
// modification time, as a copy that keeps times makes it, is not run from the old copy.
TEST_F(EngineCopyTest, AReplacedFileRunsItselfThenFromItsOwnCopyAndTheOldCopyGoes) {
    engine.prepare();
    const QString old_copy = copy_folder();
    ASSERT_TRUE(QFileInfo::exists(old_copy));
    const QDateTime modified = QFileInfo(paths.YT_DLP).lastModified();
    const QString replacement = dir.file(QStringLiteral("yt-dlp.new"));
    write_fake_engine(replacement, QStringLiteral("2.0"));
    ASSERT_EQ(QFileInfo(replacement).size(), QFileInfo(paths.YT_DLP).size());
    ASSERT_TRUE(QFile::remove(paths.YT_DLP));
    ASSERT_TRUE(QFile::rename(replacement, paths.YT_DLP));
    {
        QFile file(paths.YT_DLP);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    const EngineLaunch before = engine.launch(command());
    EXPECT_FALSE(before.from_copy);
    EXPECT_EQ(run(before).lines.mid(0, 2), QStringList({u"file"_s, u"2.0"_s}));

    engine.prepare();
    const EngineLaunch after = engine.launch(command());
    ASSERT_TRUE(after.from_copy);
    EXPECT_EQ(run(after).lines.mid(0, 2), QStringList({u"copy"_s, u"2.0"_s}));
    EXPECT_NE(copy_folder(), old_copy);
    EXPECT_FALSE(QFileInfo::exists(old_copy));
    EXPECT_EQ(entries(paths.ENGINE_COPIES_DIR), QStringList({sha256_of(paths.YT_DLP)}));
}

// A copy cut short by a crash, or damaged later, is never run; the next making replaces it.
TEST_F(EngineCopyTest, DamagedOrPartialCopiesAreNeverRunAndAreMadeAgain) {
    const struct {
        const char* damage;
        std::function<void(const QString& copy)> apply;
    } cases[] = {
        {"no finished mark",
         [](const QString& copy) {
             ASSERT_TRUE(QFile::remove(QDir(copy).filePath(QStringLiteral("finished.txt"))));
         }},
        {"a mark for another file",
         [](const QString& copy) {
             const QString mark = QDir(copy).filePath(QStringLiteral("finished.txt"));
             QByteArray text = read_file(mark);
             text[0] = text[0] == '0' ? '1' : '0';
             write_file(mark, text);
         }},
        {"a cut-off mark",
         [](const QString& copy) {
             const QString mark = QDir(copy).filePath(QStringLiteral("finished.txt"));
             write_file(mark, read_file(mark).left(70));
         }},
        {"an interpreter that is gone",
         [](const QString& copy) {
             const QString mark = QDir(copy).filePath(QStringLiteral("finished.txt"));
             write_file(mark, read_file(mark).left(65) + "/nonexistent/python3\n");
         }},
        {"no __main__.py",
         [](const QString& copy) {
             ASSERT_TRUE(QFile::remove(QDir(copy).filePath(QStringLiteral("__main__.py"))));
         }},
        {"only a half-made copy",
         [](const QString& copy) {
             // What a crash while making leaves: the work under its own name, never renamed.
             ASSERT_TRUE(QDir().rename(copy, copy + QStringLiteral(".partial-AbC123")));
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.damage);
        EngineCopy fresh(paths.YT_DLP, paths.ENGINE_COPIES_DIR);
        fresh.prepare();
        ASSERT_TRUE(fresh.launch(command()).from_copy);
        test.apply(copy_folder());

        const EngineLaunch damaged = fresh.launch(command());
        EXPECT_FALSE(damaged.from_copy);
        EXPECT_EQ(damaged.arguments, command());
        EXPECT_EQ(run(damaged).lines.value(0), u"file");

        fresh.prepare();
        const EngineLaunch remade = fresh.launch(command());
        ASSERT_TRUE(remade.from_copy);
        EXPECT_EQ(run(remade).lines.value(0), u"copy");
        EXPECT_EQ(entries(paths.ENGINE_COPIES_DIR), QStringList({sha256_of(paths.YT_DLP)}));
    }
}

// Another instance of the app making the copy: this one neither waits nor makes a second.
TEST_F(EngineCopyTest, AnotherMakerAtWorkLeavesTheRunsOnTheFile) {
    ASSERT_TRUE(QDir().mkpath(paths.ENGINE_COPIES_DIR));
    {
        QLockFile other(QDir(paths.ENGINE_COPIES_DIR).filePath(QStringLiteral("making.lock")));
        ASSERT_TRUE(other.tryLock(0));
        engine.prepare();
        EXPECT_FALSE(engine.launch(command()).from_copy);
        EXPECT_EQ(entries(paths.ENGINE_COPIES_DIR), QStringList({u"making.lock"_s}));
    }
    engine.prepare();
    EXPECT_TRUE(engine.launch(command()).from_copy);
}

// Two instances starting together: one makes the copy, both run from it afterwards.
TEST_F(EngineCopyTest, TwoMakersAtOnceLeaveOneWholeCopy) {
    EngineCopy second(paths.YT_DLP, paths.ENGINE_COPIES_DIR);
    std::thread other([&second] { second.prepare(); });
    engine.prepare();
    other.join();
    // The one that found the other at work asks again, as its next run does.
    engine.prepare();
    second.prepare();
    for (const EngineCopy* instance : {&engine, &second}) {
        const EngineLaunch launch = instance->launch(command());
        ASSERT_TRUE(launch.from_copy);
        EXPECT_EQ(run(launch).lines.value(0), u"copy");
    }
    EXPECT_EQ(entries(paths.ENGINE_COPIES_DIR), QStringList({sha256_of(paths.YT_DLP)}));
}

TEST_F(EngineCopyTest, AReadOnlyApplicationFolderLeavesTheRunsOnTheFile) {
    const ReadOnlyFolder read_only(dir.path());
    ASSERT_TRUE(read_only.active());
    engine.prepare();
    const EngineLaunch launch = engine.launch(command());
    EXPECT_FALSE(launch.from_copy);
    EXPECT_EQ(run(launch).lines.value(0), u"file");
    EXPECT_FALSE(QFileInfo::exists(paths.ENGINE_COPIES_DIR));
}

// A disk that fills up while the copy is made: a limit on the size of every file the maker
// writes fails its writes the same way. Nothing half-made stays, and the same start does not
// try again after every run; the next start does.
TEST_F(EngineCopyTest, AFullDiskLeavesTheRunsOnTheFileAndNothingBehind) {
    write_fake_engine(paths.YT_DLP, QStringLiteral("1.0"), 512 * 1024);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = rlim_t{64} * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    engine.prepare();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);

    const EngineLaunch launch = engine.launch(command());
    EXPECT_FALSE(launch.from_copy);
    EXPECT_EQ(run(launch).lines.value(0), u"file");
    EXPECT_EQ(entries(paths.ENGINE_COPIES_DIR), QStringList());
    engine.prepare();
    EXPECT_FALSE(engine.launch(command()).from_copy);

    EngineCopy next_start(paths.YT_DLP, paths.ENGINE_COPIES_DIR);
    next_start.prepare();
    EXPECT_TRUE(next_start.launch(command()).from_copy);
}

// Engines that are no Python zip application, such as a native executable or a wrapper
// script, run as they are; nothing is made for them, and nothing with no folder for copies.
TEST_F(EngineCopyTest, AnEngineInAnotherFormOrNoFolderMakesNothing) {
    ASSERT_TRUE(write_fake_tool(dir.path(), QStringLiteral("yt-dlp"), "echo script"));
    engine.prepare();
    EXPECT_FALSE(engine.launch(command()).from_copy);
    EXPECT_FALSE(QFileInfo::exists(paths.ENGINE_COPIES_DIR));

    write_fake_engine(paths.YT_DLP, QStringLiteral("1.0"));
    EngineCopy without_folder(paths.YT_DLP, QString());
    without_folder.prepare();
    EXPECT_FALSE(without_folder.launch(command()).from_copy);
    EXPECT_FALSE(QFileInfo::exists(paths.ENGINE_COPIES_DIR));
}

// The window with the small engine, once it has made the engine's copy at start.
class EngineCopyInApp : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"ffmpeg", "ffprobe"})
            ASSERT_TRUE(write_fake_tool(dir.path(), QString::fromLatin1(tool), "exit 0"));
        write_fake_engine(paths.YT_DLP, QStringLiteral("1.0"));
        keep_startup_offline(dir);
        app = make_app(dir);
        app->dest_var.set(destination.path());
        ASSERT_TRUE(
            wait_until([&] { return app->engine_copy->launch({paths.YT_DLP}).from_copy; }, 120000));
    }

    ScratchAppDir dir;
    const AppPaths paths{dir.path()};
    QTemporaryDir destination;
    const BoxWatcher boxes;
    std::unique_ptr<App> app;
};

// The app makes the copy at start, then analyses and downloads through it.
TEST_F(EngineCopyInApp, AnalysesAndDownloadsRunFromTheCopyMadeAtStart) {
    app->url_var.set(QStringLiteral("https://example.com/watch"));
    app->_analyze_now();
    ASSERT_TRUE(wait_until([&] { return app->analyze_btn->isEnabled(); }, 60000));
    EXPECT_EQ(app->title_var.get(), u"Title: copy") << app->log->toPlainText().toStdString();

    app->_start();
    ASSERT_TRUE(wait_until([&] { return !app->cancel_btn->isEnabled(); }, 60000));
    const QStringList log = app->log->toPlainText().split(u'\n');
    EXPECT_TRUE(log.contains(u"copy")) << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(u"--- Download complete ---")) << log.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
}

// A list is listed, and each of its videos saved, through the copy too.
TEST_F(EngineCopyInApp, AListsVideosRunFromTheCopy) {
    app->url_var.set(QStringLiteral("https://example.com/list"));
    app->_analyze_now();
    ASSERT_TRUE(wait_until([&] { return app->analyze_btn->isEnabled(); }, 60000));
    ASSERT_TRUE(app->_showing_playlist()) << app->log->toPlainText().toStdString();
    EXPECT_EQ(app->title_var.get(), u"Title: copy");

    app->_start();
    ASSERT_TRUE(wait_until([&] { return !app->cancel_btn->isEnabled(); }, 60000));
    const QString log = app->log->toPlainText();
    EXPECT_TRUE(log.contains(u"[1/2] Saved: Video 1\n[2/2] Saved: Video 2\n")) << log.toStdString();
    EXPECT_EQ(boxes.texts, QStringList{u"Saved: 2\nSkipped (file exists): 0\nFailed: 0"_s});
}

// Today's engine replacing the build's, as "-U" or the user does: the next run is the new
// release from the file, and once its copy is made, from the copy; the old copy is gone.
TEST(EngineCopyOfRealEngines, ReplacingTheEngineRunsTheNewReleaseAndRemovesTheOldCopy) {
    const QString current = QString::fromUtf8(TAVRIN_CURRENT_ENGINE_FILE);
    if (!QFileInfo(current).isFile())
        GTEST_SKIP() << current.toStdString() << " is missing";
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    ASSERT_TRUE(QDir().mkpath(paths.TOOLS_DIR));
    const QString built_engine = QString::fromUtf8(TAVRIN_BUILT_ENGINE);
    ASSERT_TRUE(QFile::copy(built_engine, paths.YT_DLP));
    const auto release = [](const QString& engine) {
        return QString::fromUtf8(run_tool(engine, {QStringLiteral("--version")}).out.trimmed());
    };
    const QString built_release = release(built_engine);
    const QString current_release = release(current);
    ASSERT_FALSE(built_release.isEmpty());
    ASSERT_FALSE(current_release.isEmpty());
    ASSERT_NE(current_release, built_release);
    const QStringList version{paths.YT_DLP, QStringLiteral("--version")};

    EngineCopy engine(paths.YT_DLP, paths.ENGINE_COPIES_DIR);
    engine.prepare();
    const EngineLaunch built = engine.launch(version);
    ASSERT_TRUE(built.from_copy);
    EXPECT_EQ(run(built).lines, QStringList({built_release}));
    const QString old_copy = built.arguments[1];

    ASSERT_TRUE(QFile::remove(paths.YT_DLP));
    ASSERT_TRUE(QFile::copy(current, paths.YT_DLP));
    const EngineLaunch replaced = engine.launch(version);
    EXPECT_FALSE(replaced.from_copy);
    EXPECT_EQ(run(replaced).lines.value(0), current_release);

    engine.prepare();
    const EngineLaunch copied = engine.launch(version);
    ASSERT_TRUE(copied.from_copy);
    EXPECT_EQ(run(copied).lines.value(0), current_release);
    EXPECT_EQ(copied.arguments[1], QDir(paths.ENGINE_COPIES_DIR).filePath(sha256_of(paths.YT_DLP)));
    EXPECT_FALSE(QFileInfo::exists(old_copy));
    EXPECT_EQ(entries(paths.ENGINE_COPIES_DIR), QStringList({sha256_of(paths.YT_DLP)}));
}

// The real engine, from its copy, analyses the test bench's page and downloads from it; the
// flows of the analysis and download tests run whichever way the moment gives.
TEST(EngineInTools, AnalysesAndDownloadsThroughItsCompiledCopy) {
    const MediaServer server;
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    ScratchAppDir dir;
    QTemporaryDir destination;
    ASSERT_TRUE(prepare_real_engine(dir, destination.path()));
    const BoxWatcher boxes(QMessageBox::No);
    auto app = make_app(dir);
    ASSERT_TRUE(wait_until([&] { return app->engine_copy->launch({app->paths.YT_DLP}).from_copy; },
                           240000));

    app->url_var.set(server.watch_url(QStringLiteral("ok")));
    ASSERT_TRUE(wait_until([&] { return app->download_btn->isEnabled(); }, 60000))
        << app->log->toPlainText().toStdString();
    EXPECT_EQ(app->status_var.get(), u"Analysis complete: 4 video formats");
    app->download_btn->click();
    ASSERT_TRUE(wait_until([&] { return !app->cancel_btn->isEnabled(); }, 120000));
    const QString log = app->log->toPlainText();
    EXPECT_TRUE(log.endsWith(u"--- Download complete ---\n")) << log.toStdString();
    const QStringList videos = QDir(destination.path()).entryList({QStringLiteral("*.mp4")});
    ASSERT_EQ(videos.size(), 1) << log.toStdString();
    const QStringList streams = stream_summary(QDir(destination.path()).filePath(videos.front()));
    EXPECT_TRUE(streams.contains(u"video:vp9")) << streams.join(u' ').toStdString();
    EXPECT_TRUE(streams.contains(u"audio:aac")) << streams.join(u' ').toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
}
