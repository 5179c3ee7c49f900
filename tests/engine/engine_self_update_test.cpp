#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "engine/engine_self_update.h"
#include "options/network_options.h"
#include "support/files.h"
#include "support/read_only_folder.h"
#include "support/scratch_app_dir.h"

namespace {

// An engine that records each run in "ran" beside the tools, then does `body`.
void fake_engine(const AppPaths& paths, const QByteArray& body) {
    QDir().mkpath(paths.TOOLS_DIR);
    write_file(paths.YT_DLP, "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/ran\"\n" + body);
    QFile::setPermissions(paths.YT_DLP, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray runs(const AppPaths& paths) {
    return read_file(QDir(paths.TOOLS_DIR).filePath(QStringLiteral("ran")));
}

void stamp_at(const AppPaths& paths, const QDateTime& modified) {
    write_file(paths.engine_update_stamp, "1.0");
    QFile stamp(paths.engine_update_stamp);
    ASSERT_TRUE(stamp.open(QIODevice::ReadWrite));
    ASSERT_TRUE(stamp.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

TEST(EngineSelfUpdate, WithoutAStampTheEngineRunsAloneWithU) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    fake_engine(paths, "printf 'Updating to version 2026.12.01\\r\\n\\r\\nDone\\r\\n'\n");
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(run_engine_self_update(paths, now),
              u"[yt-dlp auto-update] Updating to version 2026.12.01 |  | Done");
    EXPECT_EQ(runs(paths), "--ignore-config -U\n");
    const QByteArray stamp = read_file(paths.engine_update_stamp);
    EXPECT_DOUBLE_EQ(stamp.toDouble(), static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0);
    EXPECT_FALSE(stamp.contains('\n'));
}

TEST(EngineSelfUpdate, RunsOnlyOnceTheStampIsADayOld) {
    struct Case {
        qint64 age_seconds;
        bool runs;
    };
    const Case cases[] = {
        {86399, false}, {86400, true}, {200000, true}, {-1000, false}, {0, false}};
    for (const Case& c : cases) {
        ScratchAppDir dir;
        const AppPaths paths(dir.path());
        fake_engine(paths, "echo updated\n");
        const QDateTime now = QDateTime::currentDateTime();
        stamp_at(paths, now.addSecs(-c.age_seconds));
        const auto line = run_engine_self_update(paths, now);
        EXPECT_EQ(line.has_value(), c.runs) << c.age_seconds;
        EXPECT_EQ(runs(paths).isEmpty(), !c.runs) << c.age_seconds;
    }
}

TEST(EngineSelfUpdate, SilentEngineGivesNoLineButRenewsTheStamp) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    fake_engine(paths, "printf ' \\r\\n\\t'\nexit 1\n");
    EXPECT_EQ(run_engine_self_update(paths, QDateTime::currentDateTime()), std::nullopt);
    EXPECT_TRUE(QFile::exists(paths.engine_update_stamp));
}

TEST(EngineSelfUpdate, ReportIsLoggedWhateverTheExitCode) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    fake_engine(paths, "echo 'ERROR: Unable to write to /usr/bin/yt-dlp' >&2\nexit 100\n");
    EXPECT_EQ(run_engine_self_update(paths, QDateTime::currentDateTime()),
              u"[yt-dlp auto-update] ERROR: Unable to write to /usr/bin/yt-dlp");
}

TEST(EngineSelfUpdate, TimeOutKillsTheEngineAndLogsTheFailure) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    fake_engine(paths, "echo starting\nexec sleep 60\n");
    const auto line =
        run_engine_self_update(paths, QDateTime::currentDateTime(), std::chrono::milliseconds(500));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->startsWith(u"[yt-dlp auto-update] Update check failed: "))
        << line->toStdString();
    EXPECT_TRUE(QFile::exists(paths.engine_update_stamp));
}

TEST(EngineSelfUpdate, EngineMissingAfterTheCheckIsAFailureWithTheStampRenewed) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    const auto line = run_engine_self_update(paths, QDateTime::currentDateTime());
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->startsWith(u"[yt-dlp auto-update] Update check failed: "))
        << line->toStdString();
    EXPECT_TRUE(QFile::exists(paths.engine_update_stamp));
}

TEST(EngineSelfUpdate, StampThatCannotBeWrittenMeansTheEngineNeverRuns) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    fake_engine(paths, "echo updated\n");
    const ReadOnlyFolder read_only(dir.path());
    if (!read_only.active())
        GTEST_SKIP() << "cannot make a folder read-only here";
    const auto line = run_engine_self_update(paths, QDateTime::currentDateTime());
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->startsWith(u"[yt-dlp auto-update] Update check failed: "));
    EXPECT_TRUE(runs(paths).isEmpty());
}

// The release server is asked through the proxy the user set, like every other address; with
// a password, the proxy comes in the environment.
TEST(EngineSelfUpdate, TheProxyFollowsU) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    fake_engine(paths, "echo \"$https_proxy\" >> \"$(dirname \"$0\")/ran\"\n");
    qunsetenv("https_proxy");
    for (const auto& [password, ran] :
         {std::pair{"", "--ignore-config -U --proxy http://u@h:1\n\n"},
          {"p", "--ignore-config -U\nhttp://u:p@h:1\n"}}) {
        QFile::remove(QDir(paths.TOOLS_DIR).filePath(QStringLiteral("ran")));
        QFile::remove(paths.engine_update_stamp);
        const NetworkOptions options{QStringLiteral("http://u@h:1"), QString::fromUtf8(password)};
        run_engine_self_update(paths, QDateTime::currentDateTime(), ENGINE_UPDATE_TIMEOUT,
                               proxy_arguments(options));
        EXPECT_EQ(runs(paths), ran) << password;
    }
}
