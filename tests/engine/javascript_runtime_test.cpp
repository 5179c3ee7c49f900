#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine/child_process.h"
#include "support/qt_printers.h"
#include "support/testbench.h"

// A JavaScript runtime placed in tools/ is the one the real engine finds: current engines look
// for one by name on the PATH, which the app leads with tools/. Debian's 2023 engine uses none.
TEST(EngineInTools, FindsAJavaScriptRuntimePlacedBesideIt) {
    const ToolRun help = run_tool(test_engine(), {QStringLiteral("--help")});
    if (!help.out.contains("--js-runtimes"))
        GTEST_SKIP() << "this engine uses no JavaScript runtime";
    const struct {
        bool runtime_in_tools;
        QString debug_line;
    } cases[] = {
        {true, QStringLiteral("[debug] JS runtimes: deno-2.5.0")},
        {false, QStringLiteral("[debug] JS runtimes: none")},
    };
    for (const auto& test : cases) {
        QTemporaryDir app;
        ASSERT_TRUE(link_real_tools(app.path()));
        if (test.runtime_in_tools) {
            ASSERT_TRUE(write_fake_tool(app.path(), QStringLiteral("deno"),
                                        "echo 'deno 2.5.0 (stable, release, x86_64)'"));
        }
        // The debug header comes before the extraction, which fails on a closed local port.
        ChildProcess engine({app.filePath(QStringLiteral("tools/yt-dlp")), QStringLiteral("-v"),
                             QStringLiteral("--ignore-config"), QStringLiteral("--simulate"),
                             QStringLiteral("http://127.0.0.1:9/")},
                            ChildProcess::Channels::merged);
        engine.start();
        QStringList lines;
        while (const auto line = engine.next_line())
            lines << *line;
        engine.wait();
        EXPECT_TRUE(lines.contains(test.debug_line))
            << test.runtime_in_tools << ": " << lines.join(u'\n').toStdString();
    }
}
