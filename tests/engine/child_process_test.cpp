#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include "engine/child_process.h"
#include "support/qt_printers.h"
#include "support/testbench.h"

namespace {

// Whether a process id names a live process (a zombie counts as gone).
bool alive(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The second field of the stat line is the program's name in parentheses, and that name may
    // itself contain a parenthesis, so the last one is sought. The state letter follows after one
    // space: in "42 (sleep) Z 1" the parenthesis is at 9 and the state at 11.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) != "Z";
}

QStringList all_lines(ChildProcess& child) {
    QStringList lines;
    // The condition tests whether a line came, not whether it has text, so empty lines are kept.
    while (auto line = child.next_line())
        lines << *line;
    return lines;
}

} // namespace

TEST(ChildProcess, EachArgumentArrivesWhole) {
    const QStringList arguments{QStringLiteral("a b"), QStringLiteral("\"quoted\" 'too'"),
                                QStringLiteral("$HOME;|&"), QStringLiteral("")};
    // printf repeats its format for each remaining argument, so four arguments give four lines and
    // the brackets make the empty one visible. No shell takes part, so $HOME must arrive
    // unexpanded.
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
    // The shell's printf turns \377 into the byte 0xFF, which is never valid in UTF-8, so decoding
    // must put U+FFFD in its place.
    ChildProcess child({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                        QStringLiteral("printf 'out\\n'; printf 'err\\377\\n' >&2; exit 3")},
                       ChildProcess::Channels::separate);
    child.start();
    const ChildExit exit = child.wait();
    EXPECT_EQ(exit.exit_code, 3);
    EXPECT_EQ(exit.standard_output, "out\n");
    EXPECT_EQ(decode_output(exit.standard_error), QStringLiteral("err\uFFFD\n"));
}

// The app's own standard input (a terminal, or a pipe a launcher holds open) is never the
// child's: an engine that asks a question reads end of input at once instead of waiting, and
// nothing meant for the app reaches it.
TEST(ChildProcess, TheChildGetsNoStandardInput) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    ASSERT_EQ(write(pipe_ends[1], "meant for the app\n", 18), 18);
    const int saved = dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_GE(dup2(pipe_ends[0], STDIN_FILENO), 0);
    const auto restore = qScopeGuard([&] {
        dup2(saved, STDIN_FILENO);
        close(saved);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
    });
    ChildProcess child({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                        QStringLiteral("if read -r line; then echo \"read: $line\"; else echo "
                                       "\"end of input\"; fi")},
                       ChildProcess::Channels::merged);
    child.start();
    EXPECT_EQ(all_lines(child), QStringList{QStringLiteral("end of input")});
    EXPECT_EQ(child.wait(std::chrono::seconds(30)).exit_code, 0);
}

TEST(ChildProcess, ProgressWrittenWithCarriageReturnsBecomesLines) {
    // The last piece ends with neither a carriage return nor a newline and must still arrive as a
    // line. Its octal escapes are the three UTF-8 bytes of あ, followed by one invalid byte.
    ChildProcess child({QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                        QStringLiteral("printf '10%%\\r'; sleep 0.2; printf '20%%\\r'; printf "
                                       "'\\343\\201\\202 \\377done'")},
                       ChildProcess::Channels::merged);
    child.start();
    EXPECT_EQ(all_lines(child), QStringList({QStringLiteral("10%"), QStringLiteral("20%"),
                                             QStringLiteral("あ \uFFFDdone")}));
}

// A helper placed beside the program, as a JavaScript runtime in tools/ beside the engine, is
// the one the child finds by name, also before one that the inherited PATH names first.
TEST(ChildProcess, TheProgramsFolderLeadsItsPath) {
    QTemporaryDir app;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(write_fake_tool(app.path(), QStringLiteral("yt-dlp"), "echo \"$PATH\"; helper"));
    ASSERT_TRUE(write_fake_tool(app.path(), QStringLiteral("helper"), "echo beside"));
    ASSERT_TRUE(write_fake_tool(elsewhere.path(), QStringLiteral("helper"), "echo elsewhere"));
    const QString tools = app.filePath(QStringLiteral("tools"));
    const QString other_tools = elsewhere.filePath(QStringLiteral("tools"));
    const struct {
        QByteArray inherited; // empty: PATH unset
        QString child_sees;
    } cases[] = {
        {other_tools.toUtf8() + ":/usr/bin:/bin", tools + u':' + other_tools + u":/usr/bin:/bin"},
        {{}, tools + u":/bin:/usr/bin"},
    };
    const QByteArray saved = qgetenv("PATH");
    for (const auto& test : cases) {
        if (test.inherited.isEmpty())
            qunsetenv("PATH");
        else
            qputenv("PATH", test.inherited);
        // The child is constructed under the case's PATH, but the saved one is back before start,
        // so the expected lines depend on the constructor having read the environment.
        ChildProcess child({QDir(tools).filePath(QStringLiteral("yt-dlp"))},
                           ChildProcess::Channels::merged);
        qputenv("PATH", saved);
        child.start();
        EXPECT_EQ(all_lines(child), QStringList({test.child_sees, QStringLiteral("beside")}))
            << test.inherited.toStdString();
        EXPECT_EQ(child.wait().exit_code, 0);
    }
}

// The child sees the proxy with its password in its environment alone, whatever proxy
// variables the app was started with, and no exception for any address.
TEST(ChildProcess, AProxyPasswordReachesTheChildOutsideItsArguments) {
    QTemporaryDir app;
    ASSERT_TRUE(write_fake_tool(app.path(), QStringLiteral("yt-dlp"),
                                "echo \"$*\"; echo \"$http_proxy $https_proxy\"; "
                                "echo \"${no_proxy-none} ${NO_PROXY-none}\""));
    const QString proxy = QStringLiteral("http://us:p%40ss@127.0.0.1:8080");
    qputenv("no_proxy", "127.0.0.1");
    qputenv("https_proxy", "http://elsewhere:3128");
    ChildProcess child({app.filePath(QStringLiteral("tools/yt-dlp")), QStringLiteral("--proxy"),
                        proxy, QStringLiteral("-J")},
                       ChildProcess::Channels::merged);
    qunsetenv("no_proxy");
    qunsetenv("https_proxy");
    child.start();
    EXPECT_EQ(all_lines(child), QStringList({QStringLiteral("-J"), proxy + u' ' + proxy,
                                             QStringLiteral("none none")}));
    EXPECT_EQ(child.wait().exit_code, 0);
}

// The engine's compiled copy is made by a child that writes nothing until it is done: killed
// with the app, it cannot go on writing into a folder that is being removed.
TEST(ChildProcess, AChildThatEndsWithTheAppIsKilledWithIt) {
    QProcess app;
    app.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("child_holder")),
              {});
    ASSERT_TRUE(app.waitForStarted());
    // The holder's line is the shell's own id, which exec passes on to sleep, so it names the
    // process that has to die.
    ASSERT_TRUE(QTest::qWaitFor([&app] { return app.canReadLine(); }, 10000));
    const qint64 child = app.readLine().trimmed().toLongLong();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(alive(child));
    // On Unix this sends SIGKILL, so no destructor or other cleanup in the holder can end the
    // child.
    app.kill();
    ASSERT_TRUE(app.waitForFinished());
    EXPECT_TRUE(QTest::qWaitFor([child] { return !alive(child); }, 5000));
}

TEST(ChildProcess, AProgramThatCannotStartThrows) {
    // Constructing with a missing program is fine; the error is expected from start.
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
    // Ticks written before the stop may still be waiting, so the output is read to its end before
    // the result is taken.
    while (child.next_line()) {
    }
    EXPECT_TRUE(child.wait().stopped);
    // The sleep is the shell's child, not this process's, so it can't be waited for here and is
    // polled instead.
    EXPECT_TRUE(QTest::qWaitFor([grandchild] { return !alive(grandchild); }, 2000));
}
