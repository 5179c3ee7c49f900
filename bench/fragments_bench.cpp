// Downloads the app's way against the engine's defaults, on the test bench's server answering
// every request 50 ms late: a video served as HLS in a hundred pieces, and a plain single
// file. The app's way is what a download in the app runs: its download command with the
// default network options, made by the functions the app makes it with, started from the
// engine's compiled copy as the app starts every run once the copy is made. The engine's way
// is the same command without those options, from the engine file itself, so that the engine
// fetches one piece at a time and compiles itself afresh, as it does when run alone. The rows
// for information split the gain: the app's command from the file isolates the options, and
// the start-up and analysis show the share that the options cannot shorten.
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "base/paths.h"
#include "download/download_command.h"
#include "engine/engine_copy.h"
#include "engine/tool_set.h"
#include "options/network_options.h"
#include "support/engine_alone.h"
#include "support/measure.h"
#include "support/quiet_app.h"
#include "support/testbench.h"

namespace {

constexpr int REPETITIONS = 7;

struct Pair {
    std::vector<double> app, engine;
};

// Each side runs first in every other repetition; a first round, not counted, warms the
// server's cache (the pieces are made at the first request) and the system's.
Pair alternate(const char* name, const std::function<double()>& app_side,
               const std::function<double()>& engine_side) {
    Pair pair;
    for (int repetition = 0; repetition <= REPETITIONS; ++repetition) {
        const bool app_first = repetition % 2 == 0;
        const double first = app_first ? app_side() : engine_side();
        const double second = app_first ? engine_side() : app_side();
        const double app_time = app_first ? first : second;
        const double engine_time = app_first ? second : first;
        if (repetition == 0)
            continue;
        pair.app.push_back(app_time);
        pair.engine.push_back(engine_time);
        std::printf("%s %d: app %.0f ms, engine %.0f ms\n", name, repetition, app_time,
                    engine_time);
    }
    return pair;
}

std::vector<double> repeat(const char* name, const std::function<double()>& side) {
    std::vector<double> times;
    for (int repetition = 0; repetition < REPETITIONS; ++repetition) {
        times.push_back(side());
        std::printf("%s %d: %.0f ms\n", name, repetition + 1, times.back());
    }
    return times;
}

class Commands final {
public:
    Commands(const AppPaths& paths, const QString& destinations)
        : common_(common_ytdlp_args(paths, {}))
        , destinations_(destinations) {}

    QStringList app_way(const QString& url, const QString& selector) {
        return download_command(QStringList(common_) << network_arguments(NetworkOptions{}),
                                job(url, selector));
    }

    QStringList engine_way(const QString& url, const QString& selector) {
        return download_command(common_, job(url, selector));
    }

    // The engine's way, stopped before the download: its start-up and the page's analysis.
    QStringList engine_without_download(const QString& url, const QString& selector) {
        QStringList command = engine_way(url, selector);
        command.insert(command.indexOf(QStringLiteral("--")), QStringLiteral("--skip-download"));
        return command;
    }

private:
    // Into a new folder each time, so that no run finds the file of another.
    DownloadJob job(const QString& url, const QString& selector) {
        return {.url = url,
                .selector = selector,
                .dest = QDir(destinations_).filePath(QStringLiteral("run-%1").arg(++runs_)),
                .file_name = {},
                .embed_thumbnail = false};
    }

    QStringList common_;
    QString destinations_;
    int runs_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    use_testbench_plugin();
    const MediaServer server({QStringLiteral("--delay-ms"), QStringLiteral("50")});
    const QTemporaryDir destinations;
    const QuietAppDir dir(QuietAppDir::Tools::real);
    if (!server.running() || !destinations.isValid() || !dir.ready()) {
        std::fprintf(stderr, "the test bench did not start: %s\n", qPrintable(server.error()));
        return 1;
    }
    const AppPaths paths(dir.path());
    Commands commands(paths, destinations.path());
    const QString pieces = server.watch_url(QStringLiteral("hls"));
    const QString single = server.watch_url(QStringLiteral("plain"));
    // The 426x240 H.264 video alone: one file of about 470 kB.
    const QString single_selector = QStringLiteral("133");
    const auto run = [](const QStringList& command) {
        return engine_alone_ms({command});
    };

    // The app itself runs the engine from its compiled copy once the copy is made.
    EngineCopy copy(paths.YT_DLP, paths.ENGINE_COPIES_DIR);
    copy.prepare();
    if (!copy.launch({paths.YT_DLP}).from_copy) {
        std::fprintf(stderr, "the engine's compiled copy was not made\n");
        return 1;
    }
    const auto app_run = [&](const QString& url, const QString& selector) {
        return engine_alone_ms(copy.launch(commands.app_way(url, selector)));
    };

    const Pair hls = alternate(
        "pieces", [&] { return app_run(pieces, QStringLiteral("hls")); },
        [&] { return run(commands.engine_way(pieces, QStringLiteral("hls"))); });
    const std::vector<double> hls_from_file =
        repeat("pieces, the app's command from the file",
               [&] { return run(commands.app_way(pieces, QStringLiteral("hls"))); });
    const std::vector<double> start_up = repeat("start-up and analysis", [&] {
        return run(commands.engine_without_download(pieces, QStringLiteral("hls")));
    });
    const Pair file = alternate(
        "single file", [&] { return app_run(single, single_selector); },
        [&] { return run(commands.engine_way(single, single_selector)); });
    const std::vector<double> file_from_file =
        repeat("single file, the app's command from the file",
               [&] { return run(commands.app_way(single, single_selector)); });

    const double engine_ms = median(hls.engine);
    const double from_file_ms = median(hls_from_file);
    const double fixed_ms = median(start_up);
    print_row(ratio_row("9a. 100 HLS pieces, 50 ms a request: app's way / engine's defaults", "app",
                        median(hls.app), "engine", engine_ms, "ms", 0.35));
    print_row(information(ratio_row("9a'. the app's command from the engine file, as the "
                                    "engine's side runs: the options alone",
                                    "app", from_file_ms, "engine", engine_ms, "ms", 0.35)));
    print_row(information(
        ratio_row("9a''. the same less the engine's start-up and analysis from the file (" +
                      fixed(fixed_ms, 0) + " ms)",
                  "app", from_file_ms - fixed_ms, "engine", engine_ms - fixed_ms, "ms", 0.35)));
    print_row(ratio_row("9b. one plain file, 50 ms a request: app's way / engine's defaults", "app",
                        median(file.app), "engine", median(file.engine), "ms", 1.03));
    print_row(information(ratio_row("9b'. the app's command from the engine file: the options "
                                    "alone",
                                    "app", median(file_from_file), "engine", median(file.engine),
                                    "ms", 1.03)));
    return 0;
}
