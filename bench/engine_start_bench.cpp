// The engine's start ("--version") and its analysis of the test bench's local page, the engine
// started the app's way, from the compiled copy of its single file, against the same release
// installed as a distribution installs it: its package with compiled modules, started by a
// small script. Debian's release is the one installed on this machine; a release Debian does
// not carry, today's, is installed the same way into a scratch folder. For information, the
// single file itself against the installed engine: what every run cost before the copy.
// Every engine runs on Debian's python3, which the installed engine is bound to and which a
// desktop's PATH finds first.
#include <cstdio>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "analysis/analysis_worker.h"
#include "engine/child_process.h"
#include "engine/engine_copy.h"
#include "engine/tool_set.h"
#include "support/measure.h"
#include "support/testbench.h"

namespace {

constexpr int REPETITIONS = 15;
constexpr double GOAL = 1.15;
const QString DEBIAN_PYTHON = QStringLiteral("/usr/bin/python3");
const QString DEBIAN_ENGINE = QStringLiteral("/usr/bin/yt-dlp");

// The wall time of one run to its exit, its output read whole; nothing when it failed.
std::optional<double> run_ms(const EngineLaunch& launch) {
    const auto start = BenchClock::now();
    ChildProcess engine(launch.arguments, ChildProcess::Channels::separate, launch.path_folder);
    engine.start();
    const ChildExit exit = engine.wait();
    const double elapsed = milliseconds_since(start);
    if (exit.exit_code != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(launch.arguments.join(u' ')),
                     exit.standard_error.right(2000).constData());
        return std::nullopt;
    }
    return elapsed;
}

QString release_of(const QString& engine) {
    return QString::fromUtf8(run_tool(engine, {QStringLiteral("--version")}).out.trimmed());
}

// One release laid out as the app lays it out, with its copy made, and installed beside it.
class Release final {
public:
    explicit Release(const QString& file)
        : paths_(scratch_.path())
        , copy_(paths_.YT_DLP, paths_.ENGINE_COPIES_DIR) {
        name_ = release_of(file);
        if (name_.isEmpty() || !QDir().mkpath(paths_.TOOLS_DIR) ||
            !QFile::copy(file, paths_.YT_DLP))
            return;
        for (const QString& tool : {QStringLiteral("ffmpeg"), QStringLiteral("ffprobe")})
            if (!QFile::link(QStandardPaths::findExecutable(tool),
                             QDir(paths_.TOOLS_DIR).filePath(tool)))
                return;
        copy_.prepare();
        if (!copy_.launch({paths_.YT_DLP}).from_copy) {
            std::fprintf(stderr, "no compiled copy of %s was made\n", qPrintable(file));
            return;
        }
        installed_ = release_of(DEBIAN_ENGINE) == name_ ? DEBIAN_ENGINE : _install(file);
    }

    bool ready() const { return !installed_.isEmpty(); }
    QString name() const { return name_; }

    // A command line as the app gives it, started the app's way, by the file itself, or by
    // the installed engine.
    EngineLaunch app_way(const QStringList& command) const { return copy_.launch(command); }
    static EngineLaunch single_file(const QStringList& command) { return {.arguments = command}; }
    EngineLaunch installed(const QStringList& command) const {
        QStringList arguments = command;
        arguments.front() = installed_;
        return {.arguments = arguments};
    }

    QStringList version_command() const { return {paths_.YT_DLP, QStringLiteral("--version")}; }
    QStringList analysis_command(const QString& url) const {
        return ::analysis_command(common_ytdlp_args(paths_, {}), url);
    }

private:
    // The engine's package unpacked and compiled as a distribution's package is, and a start
    // script like Debian's.
    QString _install(const QString& file) const {
        const QString site = scratch_.filePath(QStringLiteral("site"));
        const ToolRun unpack =
            run_tool(DEBIAN_PYTHON,
                     {QStringLiteral("-c"),
                      QStringLiteral("import sys, zipfile; archive = zipfile.ZipFile(sys.argv[1]); "
                                     "archive.extractall(sys.argv[2], [name for name in "
                                     "archive.namelist() if name.startswith('yt_dlp/')])"),
                      file, site});
        const ToolRun compile =
            run_tool(DEBIAN_PYTHON, {QStringLiteral("-m"), QStringLiteral("compileall"),
                                     QStringLiteral("-q"), site});
        const QString script = scratch_.filePath(QStringLiteral("installed-yt-dlp"));
        QFile out(script);
        const QByteArray text = "#!" + QFile::encodeName(DEBIAN_PYTHON) +
                                "\nimport sys\nsys.path.insert(0, '" + QFile::encodeName(site) +
                                "')\nfrom yt_dlp import main\nsys.exit(main())\n";
        if (unpack.exit_code != 0 || compile.exit_code != 0 || !out.open(QIODevice::WriteOnly) ||
            out.write(text) != text.size())
            return {};
        out.close();
        return out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
                   ? script
                   : QString();
    }

    QTemporaryDir scratch_;
    AppPaths paths_;
    EngineCopy copy_;
    QString name_;
    QString installed_;
};

struct Pair {
    std::vector<double> first, second;
};

// The two sides alternate which runs first; the first round warms the caches and is not
// counted.
template <typename First, typename Second>
std::optional<Pair> alternate(const char* name, First first, Second second) {
    Pair pair;
    for (int repetition = 0; repetition <= REPETITIONS; ++repetition) {
        std::optional<double> a;
        std::optional<double> b;
        if (repetition % 2 == 0) {
            a = first();
            b = second();
        } else {
            b = second();
            a = first();
        }
        if (!a || !b)
            return std::nullopt;
        if (repetition == 0)
            continue;
        pair.first.push_back(*a);
        pair.second.push_back(*b);
        std::printf("%s %d: %.1f ms against %.1f ms\n", name, repetition, *a, *b);
    }
    return pair;
}

bool measure(const Release& release, const QString& url) {
    const std::string name = release.name().toStdString();
    const struct {
        std::string id;
        std::string measure;
        QStringList command;
    } runs[] = {
        {"7a", "engine start (--version)", release.version_command()},
        {"7b", "analysis of the local page", release.analysis_command(url)},
    };
    bool complete = true;
    for (const auto& run : runs) {
        const auto app_way = [&] {
            return run_ms(release.app_way(run.command));
        };
        const auto file = [&] {
            return run_ms(Release::single_file(run.command));
        };
        const auto installed = [&] {
            return run_ms(release.installed(run.command));
        };
        const std::optional<Pair> copy = alternate("copy", app_way, installed);
        const std::optional<Pair> single = alternate("file", file, installed);
        if (!copy || !single) {
            complete = false;
            continue;
        }
        print_row(ratio_row(run.id + ". " + run.measure + ", " + name +
                                ": the app's way (compiled copy) / installed",
                            "copy", median(copy->first), "installed", median(copy->second), "ms",
                            GOAL));
        print_row(information(ratio_row(
            run.id + "'. " + run.measure + ", " + name + ": the single file itself / installed",
            "file", median(single->first), "installed", median(single->second), "ms", GOAL)));
    }
    return complete;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    qputenv("PATH", "/usr/bin:/bin:" + qgetenv("PATH"));
    use_testbench_plugin();
    const MediaServer server;
    if (!server.running()) {
        std::fprintf(stderr, "the test bench did not start: %s\n", qPrintable(server.error()));
        return 1;
    }
    const QString url = server.watch_url(QStringLiteral("ok"));
    bool complete = true;
    for (const QString& file : {test_engine(), QStringLiteral(TAVRIN_CURRENT_ENGINE_FILE)}) {
        if (!QFileInfo(file).isFile()) {
            std::fprintf(stderr, "%s is missing\n", qPrintable(file));
            complete = false;
            continue;
        }
        const Release release(file);
        complete = release.ready() && measure(release, url) && complete;
    }
    return complete ? 0 : 1;
}
