// Engine round trips through the app against the engine alone, on the test bench's local
// server: an analysis from _analyze_now to the filled format list against the same engine
// command line, and a download from _start to its completion against the same command line.
// Both sides start the engine as the app does once its compiled copy is made, so that the
// figures show what the app adds (engine_start_bench compares the engine's forms).
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "analysis/analysis_worker.h"
#include "download/download_command.h"
#include "download/download_run.h"
#include "download/download_scheduler.h"
#include "support/engine_alone.h"
#include "support/measure.h"
#include "support/quiet_app.h"
#include "support/testbench.h"

namespace {

constexpr int REPETITIONS = 13;
constexpr int TIMEOUT_MS = 120'000;
// The copy is made in the background when the app starts.
constexpr int COPY_TIMEOUT_MS = 600'000;

class RoundTrips final {
public:
    RoundTrips(const MediaServer& server, const QString& destinations)
        : dir_(QuietAppDir::Tools::real, destinations)
        , destinations_(destinations)
        , url_(server.watch_url(QStringLiteral("ok"))) {}

    bool ready() const { return dir_.ready(); }

    void start() {
        app_ = dir_.make_app();
        app_->show();
        // The bench starts each analysis itself, so the URL field's timer is dropped.
        app_->url_var.set(url_);
        delete app_->analysis->url_after_id();
        // The status line is set right after the list is filled, and last when a download
        // is shown complete.
        app_->status_var.observe([this](const QString& text) {
            const bool analysed = waiting_for_ == Step::analysis &&
                                  text != app_->_tr(QStringLiteral("analyzing")) &&
                                  app_->format_tree->topLevelItemCount() > 0;
            const bool downloaded =
                waiting_for_ == Step::download && text == app_->_tr(QStringLiteral("done"));
            if (analysed || downloaded) {
                finished_ = BenchClock::now();
                waiting_for_ = Step::nothing;
            }
        });
        settle(1000);
        if (!run_until([this] { return app_->engine_copy->launch(analysis_command()).from_copy; },
                       COPY_TIMEOUT_MS))
            std::fprintf(stderr, "the engine's compiled copy was not made; the file runs\n");
    }

    // From _analyze_now to the list filled; then waits for the preview, untimed.
    double analysis_ms() {
        random_pause();
        finished_.reset();
        waiting_for_ = Step::analysis;
        const auto start = BenchClock::now();
        app_->_analyze_now();
        if (!run_until([this] { return finished_.has_value(); }, TIMEOUT_MS)) {
            std::fprintf(stderr, "the analysis did not finish\n");
            return 0.0;
        }
        const double elapsed = milliseconds_between(start, *finished_);
        run_until([this] { return app_->preview_photo.has_value(); }, 10'000);
        return elapsed;
    }

    // The command line _analyze_now gives the engine, and how its worker starts it.
    QStringList analysis_command() const {
        return ::analysis_command(app_->_common_ytdlp_args(), url_);
    }
    EngineLaunch analysis_launch() const { return app_->engine_copy->launch(analysis_command()); }

    // The analysis worker alone, on a thread of its own: the engine, the parse and the
    // catalogue, without the drain.
    double worker_ms() const {
        const EngineLaunch launch = analysis_launch();
        const SharedLanguage language{Language::en};
        const auto start = BenchClock::now();
        std::thread worker([&launch, &language] { analyze_video(launch, 1, {}, language); });
        worker.join();
        return milliseconds_since(start);
    }

    // From _start to the completion shown, into a new folder each time.
    double download_ms() {
        app_->dest_var.set(fresh_folder());
        random_pause();
        finished_.reset();
        waiting_for_ = Step::download;
        const auto start = BenchClock::now();
        app_->_start();
        if (!run_until([this] { return finished_.has_value(); }, TIMEOUT_MS)) {
            std::fprintf(stderr, "the download did not finish\n");
            return 0.0;
        }
        const double elapsed = milliseconds_between(start, *finished_);
        run_until([this] { return !app_->cancel_btn->isEnabled(); }, TIMEOUT_MS);
        return elapsed;
    }

    // The download worker alone, on a thread of its own, into a queue nobody drains.
    double download_worker_ms() {
        const EngineLaunch launch = download_launch();
        WorkerQueue queue;
        RunControl control;
        const auto start = BenchClock::now();
        std::thread worker([&launch, &queue, &control] {
            run_row(launch, 0, false, queue, control.proc, control.stop);
        });
        worker.join();
        return milliseconds_since(start);
    }

    // The command line _start gives the engine for a new folder, as its worker starts it.
    EngineLaunch download_launch() {
        const std::optional<FormatItem> format = app_->_selected_format();
        return app_->engine_copy->launch(download_command(
            app_->_common_ytdlp_args(),
            {url_, fresh_folder(), format.value_or(FormatItem{}), false, app_->thumb_var.get()}));
    }

private:
    // A user acts at any moment of the drain's 100 ms period; without this pause the bench
    // would start every run at the same moment of it.
    void random_pause() { settle(static_cast<int>(random_() % 100)); }

    QString fresh_folder() {
        return QDir(destinations_).filePath(QStringLiteral("run-%1").arg(++folders_));
    }

    QuietAppDir dir_;
    QString destinations_;
    QString url_;
    std::unique_ptr<App> app_;
    enum class Step { nothing, analysis, download };
    Step waiting_for_ = Step::nothing;
    std::optional<BenchClock::time_point> finished_;
    int folders_ = 0;
    std::minstd_rand random_{8};
};

// The times of one round trip measured through the app, by the engine alone, and by the
// app's worker alone in the same run.
struct Series {
    std::vector<double> app, engine, worker;
};

// Each side runs first in every other repetition; the first round warms caches and the
// server and is not counted.
template <typename ThroughApp, typename EngineAlone, typename WorkerAlone>
Series alternate(const char* name, ThroughApp through_app, EngineAlone engine_alone,
                 WorkerAlone worker_alone) {
    Series series;
    for (int repetition = 0; repetition <= REPETITIONS; ++repetition) {
        double app_time = 0.0;
        double engine_time = 0.0;
        if (repetition % 2 == 0) {
            app_time = through_app();
            engine_time = engine_alone();
        } else {
            engine_time = engine_alone();
            app_time = through_app();
        }
        const double worker_time = worker_alone();
        if (repetition == 0)
            continue;
        series.app.push_back(app_time);
        series.engine.push_back(engine_time);
        series.worker.push_back(worker_time);
        std::printf("%s %d: app %.1f ms, engine %.1f ms, worker %.1f ms\n", name, repetition,
                    app_time, engine_time, worker_time);
    }
    return series;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    use_testbench_plugin();
    const MediaServer server;
    const QTemporaryDir destinations;
    if (!server.running() || !destinations.isValid()) {
        std::fprintf(stderr, "the test bench did not start: %s\n", qPrintable(server.error()));
        return 1;
    }
    RoundTrips trips(server, destinations.path());
    if (!trips.ready()) {
        std::fprintf(stderr, "cannot prepare the scratch application directory\n");
        return 1;
    }
    trips.start();

    const Series analysis = alternate(
        "analysis", [&trips] { return trips.analysis_ms(); },
        [&trips] { return engine_alone_ms(trips.analysis_launch(), QProcess::SeparateChannels); },
        [&trips] { return trips.worker_ms(); });
    const Series download = alternate(
        "download", [&trips] { return trips.download_ms(); },
        [&trips] { return engine_alone_ms(trips.download_launch(), QProcess::MergedChannels); },
        [&trips] { return trips.download_worker_ms(); });

    print_row(ratio_row("3a. analysis: _analyze_now to list filled / engine alone", "app",
                        median(analysis.app), "engine", median(analysis.engine), "ms", 1.03));
    print_row(information(ratio_row("3a'. analysis worker alone (engine+parse+catalogue) / engine",
                                    "worker", median(analysis.worker), "engine",
                                    median(analysis.engine), "ms", 1.03)));
    print_row(ratio_row("3b. download: _start to completion shown / engine alone", "app",
                        median(download.app), "engine", median(download.engine), "ms", 1.03));
    print_row(information(ratio_row("3b'. download worker alone (engine+reading+messages) / engine",
                                    "worker", median(download.worker), "engine",
                                    median(download.engine), "ms", 1.03)));
    return 0;
}
