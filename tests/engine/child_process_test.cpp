#include <gtest/gtest.h>
#include <thread>

#include <QFile>
#include <QTest>

#include "engine/child_process.h"
#include "support/qt_printers.h"

namespace {

// Whether a process id names a live process (a zombie counts as gone).
bool alive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) != "Z";
}

QStringList all_lines(ChildProcess& child) {
    QStringList lines;
    while (auto line = child.next_line())
        lines << *line;
    return lines;
}

} // namespace

TEST(ChildProcess, EachArgumentArrivesWhole) {
    const QStringList arguments{QStringLiteral("a b"), QStringLiteral("\"quoted\" 'too'"),
                                QStringLiteral("$HOME;|&"), QStringLiteral("")};
    ChildProcess child(QStringList{QStringLiteral("/usr/bin/printf"), QStringLiteral("<%s>\\n")} +
                           arguments,
                       ChildProcess::Channels::merged);
    child.start();
    EXPECT_EQ(all_lines(child),
              QStringList({QStringLiteral("<a b>"), QStringLiteral("<\"quoted\" 'too'>"),
                           QStringLiteral("<$HOME;|&>"), QStringLiteral("<>")}));
    EXPECT_EQ(child.wait().exit_code, 0);
}

TEST(ChildProcess, SeparateChannelsAreCapturedWhole) {
    ChildProcess child({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                        QStringLiteral("printf 'out\\n'; printf 'err\\377\\n' >&2; exit 3")},
                       ChildProcess::Channels::separate);
    child.start();
    const ChildExit exit = child.wait();
    EXPECT_EQ(exit.exit_code, 3);
    EXPECT_EQ(exit.standard_output, "out\n");
    EXPECT_EQ(decode_output(exit.standard_error), QStringLiteral("err\uFFFD\n"));
}

TEST(ChildProcess, ProgressWrittenWithCarriageReturnsBecomesLines) {
    ChildProcess child({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                        QStringLiteral("printf '10%%\\r'; sleep 0.2; printf '20%%\\r'; printf "
                                       "'\\343\\201\\202 \\377done'")},
                       ChildProcess::Channels::merged);
    child.start();
    EXPECT_EQ(all_lines(child), QStringList({QStringLiteral("10%"), QStringLiteral("20%"),
                                             QStringLiteral("あ \uFFFDdone")}));
}

TEST(ChildProcess, AProgramThatCannotStartThrows) {
    ChildProcess child({QStringLiteral("/nonexistent/yt-dlp")}, ChildProcess::Channels::merged);
    EXPECT_THROW(child.start(), ChildStartError);
}

TEST(ChildProcess, TimeOutKillsAndReaps) {
    ChildProcess child({QStringLiteral("/bin/sleep"), QStringLiteral("30")},
                       ChildProcess::Channels::merged);
    child.start();
    const ChildExit exit = child.wait(std::chrono::milliseconds(300));
    EXPECT_TRUE(exit.timed_out);
    EXPECT_NE(exit.exit_code, 0);
}

// A stop requested from another thread ends the child's own children too, as
// Cancel must end the ffmpeg that the engine started.
TEST(ChildProcess, StopFromAnotherThreadEndsTheWholeTree) {
    ChildProcess child(
        {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
         QStringLiteral("sleep 300 & echo $!; while :; do echo tick; sleep 0.05; done")},
        ChildProcess::Channels::merged);
    child.start();
    const std::optional<QString> first = child.next_line();
    ASSERT_TRUE(first);
    const qint64 grandchild = first->toLongLong();
    ASSERT_GT(grandchild, 0);
    ASSERT_TRUE(alive(grandchild));

    std::thread canceller([&child] { child.request_stop(); });
    canceller.join();
    while (child.next_line()) {
    }
    EXPECT_TRUE(child.wait().stopped);
    EXPECT_TRUE(QTest::qWaitFor([grandchild] { return !alive(grandchild); }, 2000));
}
