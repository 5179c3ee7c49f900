#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace {

constexpr int RUNS = 20;
constexpr int CODE = 7;
constexpr int START_MS = 30000;
constexpr int END_MS = 60000;

} // namespace

// Each run ends itself while its workers allocate. On Windows, ExitProcess stopped them
// halfway through a lock that the DLLs' clean-up then waited on for ever: under Wine on two
// processors, four runs of this test in five had a child that never ended.
TEST(ProcessExit, EndsAtOnceWithItsCodeWhileWorkersRun) {
    const QString child =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("busy_exit_child"));
    for (int run = 0; run < RUNS; ++run) {
        QProcess process;
        process.start(child, {QString::number(CODE)});
        ASSERT_TRUE(process.waitForStarted(START_MS)) << qPrintable(process.errorString());
        ASSERT_TRUE(process.waitForFinished(END_MS)) << "run " << run << " did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "run " << run;
        EXPECT_EQ(process.exitCode(), CODE) << "run " << run;
    }
}
