#include <gtest/gtest.h>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "analysis/analysis_worker.h"
#include "engine/child_process.h"
#include "engine/javascript_runtime.h"
#include "engine/tool_set.h"
#include "support/qt_printers.h"
#include "support/real_engine_app.h"
#include "support/test_paths.h"

using namespace Qt::StringLiterals;

namespace {

constexpr char NEW_ENGINE[] = "echo 2026.08.19";
constexpr char DENO[] = "echo 'deno 2.9.6 (stable, release, x86_64-unknown-linux-gnu)'";

} // namespace

// The engine's release decides whether it is handed the runtime in tools/, and the line of the
// start names the runtime it uses, or says that there is none and what to do.
TEST(JavaScriptRuntimeProbe, TheEnginesReleaseDecidesAndTheLogNamesTheRuntime) {
    const QString no_runtime =
        u"[JavaScript] none: Deno is missing from the tools folder or does not run, so sites that "
        u"need JavaScript, the largest video site among them, give only some of their formats. On "
        u"Windows, run build_portable.bat again; on Linux, reinstall the package or place deno in "
        u"the tools folder."_s;
    const struct {
        const char* engine;
        const char* deno; // nullptr: none in tools/
        Language language;
        std::optional<QString> line;
        bool handed;
    } cases[] = {
        {NEW_ENGINE, DENO, Language::en, u"[JavaScript] deno 2.9.6"_s, true},
        {"echo 2023.03.04", DENO, Language::en,
         u"[JavaScript] none (this yt-dlp, 2023.03.04, uses no JavaScript runtime)"_s, false},
        {"echo 2023.03.04", DENO, Language::ja,
         u"[JavaScript] なし（このyt-dlp 2023.03.04 はJavaScriptランタイムを使いません）"_s, false},
        {NEW_ENGINE, nullptr, Language::en, no_runtime, false},
        {NEW_ENGINE, nullptr, Language::ja,
         u"[JavaScript] なし: toolsフォルダにDenoがないか、Denoを起動できません。JavaScriptを必要と"
         u"するサイト（最大の動画サイトなど）では一部の形式しか取得できません。Windowsでは"
         u"build_portable.batをもう一度実行してください。Linuxではパッケージを入れ直すか、tools"
         u"フォルダにdenoを置いてください。"_s,
         false},
        // A runtime that does not run is still the one handed over: the engine then has none.
        {NEW_ENGINE, "exit 1", Language::en, no_runtime, true},
        {"echo 'deno 2.9.6'", DENO, Language::en, std::nullopt, false},
        {"exit 1", DENO, Language::en, std::nullopt, false},
    };
    for (const auto& test : cases) {
        QTemporaryDir app;
        ASSERT_TRUE(write_fake_tool(app.path(), u"yt-dlp"_s, test.engine));
        if (test.deno) {
            ASSERT_TRUE(write_fake_tool(app.path(), u"deno"_s, test.deno));
        }
        const AppPaths paths(app.path());
        JavaScriptRuntime runtime(paths.TOOLS_DIR);
        EXPECT_EQ(runtime.engine_args(), QStringList()) << "before the engine's release is read";
        EXPECT_EQ(runtime.learn({{paths.YT_DLP, u"--version"_s}}, test.language), test.line)
            << test.engine;
        const QStringList handed{u"--js-runtimes"_s, u"deno:"_s + paths.TOOLS_DIR + u"/deno"_s};
        EXPECT_EQ(runtime.engine_args(), test.handed ? handed : QStringList()) << test.engine;
    }
}

// The app's way with the real engine and the Deno the build took: today's engine is handed the
// runtime in tools/ and reports it among the runtimes it found, none with tools/ empty; Debian's
// 2023 engine, which knows no such option, is handed nothing and runs as before.
TEST(EngineInTools, IsHandedTheJavaScriptRuntimeInToolsWhenItTakesOne) {
    const QString deno = QString::fromUtf8(TAVRIN_DENO_FILE);
    if (deno.isEmpty() || !QFileInfo(deno).isFile())
        GTEST_SKIP() << "the build took no Deno (configured with -DTAVRIN_DENO=OFF): "
                     << deno.toStdString();
    const bool takes = run_tool(test_engine(), {u"--help"_s}).out.contains("--js-runtimes");
    const QString deno_name =
        runtime_version_name(QString::fromUtf8(run_tool(deno, {u"--version"_s}).out));
    ASSERT_FALSE(deno_name.isEmpty());
    for (const bool in_tools : {true, false}) {
        ScratchAppDir dir;
        ASSERT_TRUE(prepare_real_engine(dir));
        const AppPaths paths(dir.path());
        const QString runtime = QDir(paths.TOOLS_DIR).filePath(u"deno"_s);
        if (in_tools) {
            ASSERT_TRUE(QFile::link(deno, runtime));
        }
        // As the start-up worker and every analysis use them, without the window.
        JavaScriptRuntime probe(paths.TOOLS_DIR);
        const QString log =
            probe.learn({{paths.YT_DLP, u"--version"_s}}, Language::en).value_or(QString()) + u'\n';
        const QStringList common = common_ytdlp_args(paths, {}, probe.engine_args());
        const bool handed = common.contains(u"--js-runtimes"_s);
        const QString start_line = !takes     ? u"[JavaScript] none (this yt-dlp, "_s
                                   : in_tools ? u"[JavaScript] "_s + deno_name + u'\n'
                                              : u"[JavaScript] none: "_s;
        EXPECT_TRUE(log.contains(start_line)) << log.toStdString();
        EXPECT_EQ(handed, takes && in_tools) << common.join(u' ').toStdString();
        if (handed) {
            EXPECT_EQ(common.value(common.indexOf(u"--js-runtimes"_s) + 1), u"deno:"_s + runtime);
        }

        // The debug header comes before the extraction, which fails on a closed local port.
        QStringList command = analysis_command(common, u"http://127.0.0.1:9/"_s);
        command.insert(1, u"-v"_s);
        ChildProcess engine(command, ChildProcess::Channels::merged);
        engine.start();
        QStringList lines;
        while (const auto line = engine.next_line())
            lines << *line;
        engine.wait();
        const QString found = lines.filter(u"[debug] JS runtimes: "_s).join(u'\n');
        const QString reported =
            !takes ? QString()
                   : u"[debug] JS runtimes: "_s +
                         (in_tools ? QString(deno_name).replace(u' ', u'-') : u"none"_s);
        EXPECT_EQ(found, reported) << in_tools << ": " << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.filter(u"no such option"_s).isEmpty()) << lines.join(u'\n').toStdString();
    }
}
