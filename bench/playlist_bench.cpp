// Lists on the test bench's local server. 7a: the time from pasting a list's address to its
// 500 videos shown, against the engine's own flat listing of the same page run alone. 7b: the
// window's memory for a list of 5,000 videos, from the idle window to the list shown; 7c: the
// longest the UI thread went without serving the user meanwhile. Both sides of 7a start the
// engine as the app does once its compiled copy is made, so that the figure shows what the
// app adds.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include <QApplication>
#include <QProcess>
#include <QPushButton>

#include "analysis/analysis_worker.h"
#include "analysis/playlist_model.h"
#include "analysis/playlist_page.h"
#include "support/engine_alone.h"
#include "support/measure.h"
#include "support/memory_growth.h"
#include "support/quiet_app.h"
#include "support/testbench.h"

namespace {

constexpr int REPETITIONS = 11;
constexpr int MEMORY_REPETITIONS = 3;
constexpr int TIMEOUT_MS = 120'000;
// The copy is made in the background when the app starts.
constexpr int COPY_TIMEOUT_MS = 600'000;
// The pause after the last change of the URL field before an analysis starts.
constexpr double PASTE_PAUSE_MS = 700.0;
constexpr double MIB = 1024.0 * 1024.0;
constexpr double MEMORY_GOAL_MIB = 64.0;
// What log_panel_bench asks of the window during a burst of engine output.
constexpr double RESPONSIVE_MS = 50.0;

class ListWindow final {
public:
    explicit ListWindow(const QuietAppDir& dir)
        : app_(dir.make_app()) {
        app_->show();
        // The status line is set right after the list is filled; it is set at the start of
        // an analysis too, while the list shown before is still there.
        app_->status_var.observe([this](const QString& text) {
            const QString done =
                app_->_tr(QStringLiteral("analysis_done_playlist"))
                    .replace(QStringLiteral("{count}"), QString::number(expected_rows_));
            if (waiting_ && text == done &&
                app_->playlist_page->model()->rowCount() == expected_rows_) {
                shown_ = BenchClock::now();
                waiting_ = false;
            }
        });
        settle(1000);
    }

    // From the address written into the URL field, as Paste writes it, to the list shown;
    // then waits, untimed, for the list's thumbnail.
    double paste_to_list_ms(const QString& url, int rows) {
        settle(static_cast<int>(random_() % 100));
        expected_rows_ = rows;
        shown_.reset();
        waiting_ = true;
        const auto start = BenchClock::now();
        app_->url_var.set(url);
        if (!run_until([this] { return shown_.has_value(); }, TIMEOUT_MS)) {
            std::fprintf(stderr, "the list was not shown: %s\n",
                         qPrintable(app_->status_var.get()));
            return 0.0;
        }
        const double elapsed = milliseconds_between(start, *shown_);
        run_until([this] { return app_->preview_photo.has_value(); }, 10'000);
        return elapsed;
    }

    // Waits until the engine runs from its compiled copy.
    void wait_for_copy() const {
        if (!run_until([this] { return launch({engine()}).from_copy; }, COPY_TIMEOUT_MS))
            std::fprintf(stderr, "the engine's compiled copy was not made; the file runs\n");
    }

    // The analysis worker alone: the engine, the parse and the listing.
    double worker_ms(const QString& url) const {
        const EngineLaunch analysis = launch(analysis_command(app_->_common_ytdlp_args(), url));
        const SharedLanguage language{Language::en};
        const auto start = BenchClock::now();
        std::thread worker([&analysis, &language] { analyze_video(analysis, 1, {}, language); });
        worker.join();
        return milliseconds_since(start);
    }

    QString engine() const { return app_->_common_ytdlp_args().front(); }
    // How the app's workers start `command`.
    EngineLaunch launch(const QStringList& command) const {
        return app_->engine_copy->launch(command);
    }

private:
    std::unique_ptr<App> app_;
    bool waiting_ = false;
    int expected_rows_ = 0;
    std::optional<BenchClock::time_point> shown_;
    std::minstd_rand random_{21};
};

struct ListMemory {
    double idle_mib = 0.0;
    double peak_mib = 0.0;
    double shown_mib = 0.0;
    double longest_ms = 0.0;
};

constexpr char ONE_LIST[] = "--one-list";

// In a fresh process: an idle window, then the list at `url` pasted; one "MEMORY" line.
int measure_one_list(TimedApplication& application, const QString& url, int rows) {
    const QuietAppDir dir(QuietAppDir::Tools::real);
    if (!dir.ready())
        return 1;
    ListWindow window(dir);
    settle(500);
    MemoryGrowth memory;
    const qint64 idle = resident_bytes();
    application.reset();
    if (window.paste_to_list_ms(url, rows) <= 0.0)
        return 1;
    memory.sample();
    const double longest = application.longest_event_ms();
    settle(1000);
    std::printf("MEMORY\t%f\t%f\t%f\t%f\n", static_cast<double>(idle) / MIB,
                static_cast<double>(memory.peak_bytes()) / MIB,
                static_cast<double>(resident_bytes() - idle) / MIB, longest);
    return 0;
}

std::optional<ListMemory> measure_in_child(const QString& url) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(ONE_LIST), url, QStringLiteral("5000")});
    child.waitForFinished(-1);
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 5 && fields[0] == "MEMORY")
            return ListMemory{fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble(),
                              fields[4].toDouble()};
    }
    std::fprintf(stderr, "the list's memory was not measured (status %d)\n", child.exitCode());
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[]) {
    TimedApplication application(argc, argv);
    use_testbench_plugin();
    if (argc == 4 && std::string_view(argv[1]) == ONE_LIST)
        return measure_one_list(application, QString::fromLocal8Bit(argv[2]),
                                QString::fromLatin1(argv[3]).toInt());
    const MediaServer server;
    if (!server.running()) {
        std::fprintf(stderr, "the test bench did not start: %s\n", qPrintable(server.error()));
        return 1;
    }
    const QuietAppDir dir(QuietAppDir::Tools::real);
    if (!dir.ready()) {
        std::fprintf(stderr, "cannot prepare the scratch application directory\n");
        return 1;
    }
    ListWindow window(dir);
    window.wait_for_copy();

    const QString list = server.url(QStringLiteral("/playlist/list-500"));
    const EngineLaunch flat_listing =
        window.launch({window.engine(), QStringLiteral("--flat-playlist"),
                       QStringLiteral("--dump-single-json"), list});
    std::vector<double> app_ms;
    std::vector<double> engine_ms;
    std::vector<double> worker_ms;
    // Each side runs first in every other repetition; the first round warms caches and the
    // server and is not counted.
    for (int repetition = 0; repetition <= REPETITIONS; ++repetition) {
        double through_app = 0.0;
        double alone = 0.0;
        if (repetition % 2 == 0) {
            through_app = window.paste_to_list_ms(list, 500);
            alone = engine_alone_ms(flat_listing);
        } else {
            alone = engine_alone_ms(flat_listing);
            through_app = window.paste_to_list_ms(list, 500);
        }
        const double worker = window.worker_ms(list);
        if (repetition == 0)
            continue;
        app_ms.push_back(through_app);
        engine_ms.push_back(alone);
        worker_ms.push_back(worker);
        std::printf("list of 500 %d: paste to list %.1f ms, engine alone %.1f ms, worker %.1f ms\n",
                    repetition, through_app, alone, worker);
    }
    const double paste = median(app_ms);
    std::printf("paste to list shown, median %.1f ms, of which the %.0f ms pause\n", paste,
                PASTE_PAUSE_MS);
    print_row(ratio_row("7a. list of 500: paste to list shown less the 700 ms pause / engine's "
                        "flat listing",
                        "app", paste - PASTE_PAUSE_MS, "engine", median(engine_ms), "ms", 1.2));
    print_row(information(ratio_row("7a'. list of 500: analysis worker alone / engine's flat "
                                    "listing",
                                    "worker", median(worker_ms), "engine", median(engine_ms), "ms",
                                    1.2)));

    // Each list in a process of its own: in this one the lists of 500 have left heap behind
    // that the long list would reuse.
    const QString long_list = server.url(QStringLiteral("/playlist/list-5000"));
    std::vector<double> peak_mib;
    std::vector<double> shown_mib;
    std::vector<double> idle_mib;
    std::vector<double> longest_ms;
    for (int repetition = 1; repetition <= MEMORY_REPETITIONS; ++repetition) {
        const std::optional<ListMemory> one = measure_in_child(long_list);
        if (!one)
            return 1;
        peak_mib.push_back(one->peak_mib);
        shown_mib.push_back(one->shown_mib);
        idle_mib.push_back(one->idle_mib);
        longest_ms.push_back(one->longest_ms);
        std::printf("list of 5000 %d: idle %.1f MiB, peak %.1f MiB and shown %.1f MiB above it, "
                    "longest UI-thread event %.1f ms\n",
                    repetition, one->idle_mib, one->peak_mib, one->shown_mib, one->longest_ms);
    }
    const double worst_peak = *std::max_element(peak_mib.begin(), peak_mib.end());
    const double worst_shown = *std::max_element(shown_mib.begin(), shown_mib.end());
    print_row(
        {"7b. list of 5,000: window's peak RSS from paste to list shown - idle RSS, each in a "
         "fresh process (worst of " +
             std::to_string(MEMORY_REPETITIONS) + ")",
         "peak +" + fixed(worst_peak, 1) + " MiB", "idle " + fixed(median(idle_mib), 1) + " MiB",
         "+" + fixed(worst_peak, 1) + " MiB", "<= +" + fixed(MEMORY_GOAL_MIB, 0) + " MiB",
         worst_peak <= MEMORY_GOAL_MIB});
    print_row(information(
        {"7b'. list of 5,000: window's RSS with the list shown - idle RSS (worst)",
         "shown +" + fixed(worst_shown, 1) + " MiB", "idle " + fixed(median(idle_mib), 1) + " MiB",
         "+" + fixed(worst_shown, 1) + " MiB", "", std::nullopt}));
    const double worst_event = *std::max_element(longest_ms.begin(), longest_ms.end());
    print_row({"7c. list of 5,000: longest single UI-thread event from paste to list shown "
               "(worst of " +
                   std::to_string(MEMORY_REPETITIONS) + ")",
               "longest " + fixed(worst_event, 1) + " ms", "-", "-",
               "<= " + fixed(RESPONSIVE_MS, 0) + " ms", worst_event <= RESPONSIVE_MS});
    return 0;
}
