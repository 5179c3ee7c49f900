// The log panel: the cost of 1,000 more lines after 200,000 against the same lines in an
// empty panel, and how long a burst of 20,000 queued lines keeps the UI thread busy.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include "support/benchmark_medians.h"
#include "support/engine_lines.h"
#include "support/measure.h"
#include "support/quiet_app.h"

namespace {

constexpr int BATCH = 1000;
constexpr int FULL_PANEL = 200'000;
constexpr int BURST = 20'000;
constexpr int BURST_REPETITIONS = 5;
constexpr double RESPONSIVE_MS = 50.0;

struct Panels {
    QuietAppDir dir{QuietAppDir::Tools::stand_ins};
    std::unique_ptr<App> empty;
    std::unique_ptr<App> full;
    std::vector<QString> lines;
};

Panels* panels = nullptr;

std::unique_ptr<App> shown_app(const QuietAppDir& dir) {
    std::unique_ptr<App> app = dir.make_app();
    app->show();
    settle(200);
    return app;
}

// Each iteration appends the batch and lets the window repaint. The empty panel is cleared
// untimed before each iteration; the full one keeps growing (by at most a quarter over the
// whole run), since taking lines away again would leave the document slower to append to.
void append_batch(benchmark::State& state, App& app, bool from_empty) {
    for (auto _ : state) {
        if (from_empty) {
            state.PauseTiming();
            app.log->clear();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        for (const QString& line : panels->lines)
            app._log(line);
        QCoreApplication::processEvents();
    }
}

void append_to_empty_panel(benchmark::State& state) {
    append_batch(state, *panels->empty, true);
}

void append_after_200000_lines(benchmark::State& state) {
    append_batch(state, *panels->full, false);
}

BENCHMARK(append_to_empty_panel)->Unit(benchmark::kMillisecond)->Repetitions(11)->Iterations(4);
BENCHMARK(append_after_200000_lines)->Unit(benchmark::kMillisecond)->Repetitions(11)->Iterations(4);

// A burst such as a fast engine leaves in the queue between two drains, posted from another
// thread as the download worker does; the result is the longest single event the UI thread
// handled until the last line was shown.
double burst_longest_event_ms(TimedApplication& application, const QuietAppDir& dir) {
    const std::unique_ptr<App> app = shown_app(dir);
    std::vector<QString> lines;
    lines.reserve(BURST);
    for (long i = 0; i < BURST; ++i)
        lines.push_back(progress_text(i, BURST));
    application.reset();
    std::thread worker([&app, &lines] {
        for (const QString& line : lines)
            app->q->post({"log", line});
    });
    worker.join();
    const auto start = BenchClock::now();
    run_until([&app] { return app->log->document()->blockCount() > BURST; }, 60'000);
    settle(150);
    const bool complete = app->log->document()->blockCount() == BURST + 1 &&
                          app->log->document()->lastBlock().previous().text() == lines.back();
    if (!complete)
        std::fprintf(stderr, "the burst did not reach the panel whole\n");
    std::printf("burst of %d lines shown in %.1f ms\n", BURST, milliseconds_since(start));
    return application.longest_event_ms();
}

} // namespace

int main(int argc, char* argv[]) {
    TimedApplication application(argc, argv);
    Panels state;
    if (!state.dir.ready()) {
        std::fprintf(stderr, "cannot prepare the scratch application directory\n");
        return 1;
    }
    panels = &state;
    for (long i = 0; i < BATCH; ++i)
        state.lines.push_back(progress_text(i, BATCH));
    state.empty = shown_app(state.dir);
    state.full = shown_app(state.dir);
    // The panel grows as it does in a download: through the worker queue.
    const auto fill_start = BenchClock::now();
    for (long i = 0; i < FULL_PANEL; ++i)
        state.full->q->post({"log", progress_text(i, FULL_PANEL)});
    run_until([&state] { return state.full->log->document()->blockCount() > FULL_PANEL; }, 120'000);
    settle(200);
    std::printf("panel of %d lines filled in %.0f ms\n", FULL_PANEL,
                milliseconds_since(fill_start));

    std::map<std::string, double> medians = run_interleaved_benchmarks(argc, argv);
    print_row(ratio_row("2a. 1,000 log lines after 200,000 / into an empty panel (CPU)",
                        "after 200k", medians["append_after_200000_lines"], "empty",
                        medians["append_to_empty_panel"], "ms", 1.5));
    state.full.reset();
    state.empty.reset();

    std::vector<double> longest;
    longest.reserve(BURST_REPETITIONS);
    for (int repetition = 0; repetition < BURST_REPETITIONS; ++repetition)
        longest.push_back(burst_longest_event_ms(application, state.dir));
    const double typical = median(longest);
    print_row({"2b. 20,000-line burst: longest single UI-thread event while it drains",
               "longest " + fixed(typical, 1) + " ms (median of " +
                   std::to_string(BURST_REPETITIONS) + ")",
               "worst " + fixed(*std::max_element(longest.begin(), longest.end()), 1) + " ms", "-",
               "<= " + fixed(RESPONSIVE_MS, 0) + " ms", typical <= RESPONSIVE_MS});
    return 0;
}
