// The app's memory while a video's thumbnail address answers without end, on the test
// bench's local server: the peak resident set from the analysis start to the failure shown,
// less the resident set of the idle window just before.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "support/measure.h"
#include "support/memory_growth.h"
#include "support/quiet_app.h"
#include "support/testbench.h"

namespace {

constexpr int REPETITIONS = 5;
constexpr int TIMEOUT_MS = 120'000;
constexpr double GOAL_MIB = 64.0;
constexpr double MIB = 1024.0 * 1024.0;

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    use_testbench_plugin();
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
    const std::unique_ptr<App> app = dir.make_app();
    app->show();
    app->url_var.set(server.watch_url(QStringLiteral("endlessthumb")));
    // The bench starts each analysis itself, so the URL field's timer is dropped.
    delete app->analysis->url_after_id();
    settle(1000);

    const QString failed = QStringLiteral("Could not display thumbnail.");
    std::vector<double> growth_mib;
    std::vector<double> idle_mib;
    // The first round warms caches and the server and is not counted.
    for (int repetition = 0; repetition <= REPETITIONS; ++repetition) {
        settle(500);
        MemoryGrowth memory;
        const double idle = static_cast<double>(memory.start_bytes()) / MIB;
        app->_analyze_now();
        if (!run_until([&] { return app->preview_label->text() == failed; }, TIMEOUT_MS)) {
            std::fprintf(stderr, "the preview never showed the failure: %s\n",
                         qPrintable(app->preview_label->text()));
            return 1;
        }
        memory.sample();
        if (repetition == 0)
            continue;
        growth_mib.push_back(static_cast<double>(memory.peak_bytes()) / MIB);
        idle_mib.push_back(idle);
        std::printf("endless thumbnail %d: idle %.1f MiB, peak %.1f MiB above it\n", repetition,
                    idle, growth_mib.back());
    }

    // A bound on memory holds for every run, so the worst one is judged.
    const double worst = *std::max_element(growth_mib.begin(), growth_mib.end());
    print_row({"6a. endless thumbnail: peak RSS during it - idle RSS (worst of " +
                   std::to_string(REPETITIONS) + ")",
               "peak +" + fixed(worst, 1) + " MiB", "idle " + fixed(median(idle_mib), 1) + " MiB",
               "+" + fixed(worst, 1) + " MiB", "<= +" + fixed(GOAL_MIB, 0) + " MiB",
               worst <= GOAL_MIB});
    return 0;
}
