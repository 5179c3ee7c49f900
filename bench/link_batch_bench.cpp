// Many links at once. 10a: 1,000 links put in with Paste, each analysed and its row run to the
// end: the longest UI-thread event from the paste until every link is in the list and every
// row has ended, against a batch of 10. The engine is a stand-in that answers an analysis with
// a small document at once and a download with fake_engine's progress lines: the real engine
// would take a quarter of an hour for 1,000 links, and what the window does for each (the
// answer, the row, the links file and the list file) is the same.
#include <algorithm>
#include <cstdio>
#include <memory>

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

#include "download/download_session.h"
#include "download/downloads_at_once.h"
#include "links/link_batch.h"
#include "support/box_watcher.h"
#include "support/measure.h"
#include "support/quiet_app.h"
#include "support/testbench.h"

namespace {

constexpr int LONG_BATCH = 1000;
constexpr int SHORT_BATCH = 10;
constexpr int ENGINE_LINES = 200;
constexpr int BATCH_TIMEOUT_MS = 900'000;
constexpr double RESPONSIVE_MS = 50.0;

// An analysis answers with the printed file name and one video's document; anything else is
// a download.
const QByteArray STAND_IN_ENGINE =
    "case \" $* \" in *\" --dump-single-json \"*)\n"
    "  printf '\"Clip.webm\"\\n{\"id\": \"clip\", \"title\": \"Clip\", \"formats\": []}\\n'\n"
    "  exit 0;;\n"
    "esac\n"
    "exec '" TAVRIN_FAKE_ENGINE "' " +
    QByteArray::number(ENGINE_LINES) + " /dev/null";

struct BatchRun {
    double longest_ms = 0.0;
    QString longest_event;
    double elapsed_ms = 0.0;
};

std::optional<BatchRun> run_batch(TimedApplication& application, int links) {
    const QTemporaryDir destination;
    const QuietAppDir dir(QuietAppDir::Tools::stand_ins, destination.path());
    if (!destination.isValid() || !dir.ready() ||
        !write_fake_tool(dir.path(), QStringLiteral("yt-dlp"), STAND_IN_ENGINE))
        return std::nullopt;
    const BoxWatcher boxes;
    const std::unique_ptr<App> app = dir.make_app();
    app->show();
    app->downloads->set_limit(MAX_DOWNLOADS_AT_ONCE);
    // Past the start-up tasks, which let the rows start.
    settle(1500);
    QStringList text;
    for (int number = 1; number <= links; ++number)
        text << QStringLiteral("https://www.example.com/watch?v=%1")
                    .arg(number, 11, 10, QChar(u'0'));
    QGuiApplication::clipboard()->setText(text.join(u'\n'));
    const auto done = [&app, links] {
        const std::vector<DownloadRow>& rows = app->downloads->model().rows();
        return app->link_batch->waiting() == 0 && rows.size() == static_cast<std::size_t>(links) &&
               std::all_of(rows.begin(), rows.end(),
                           [](const DownloadRow& row) { return is_finished(row.state); });
    };
    application.reset();
    const auto start = BenchClock::now();
    // The paste is an event of its own, as the button's click is, so that its cost counts.
    QMetaObject::invokeMethod(
        app.get(), [&app] { app->_paste(); }, Qt::QueuedConnection);
    if (!run_until(done, BATCH_TIMEOUT_MS)) {
        std::fprintf(stderr, "%zu links waiting, %zu rows\n", app->link_batch->waiting(),
                     app->downloads->model().rows().size());
        return std::nullopt;
    }
    BatchRun run{application.longest_event_ms(), application.longest_event(),
                 milliseconds_since(start)};
    const std::vector<DownloadRow>& rows = app->downloads->model().rows();
    if (!std::all_of(rows.begin(), rows.end(),
                     [](const DownloadRow& row) { return row.state == RowState::saved; })) {
        std::fprintf(stderr, "not every row was saved\n");
        return std::nullopt;
    }
    app->close();
    return run;
}

} // namespace

int main(int argc, char* argv[]) {
    TimedApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::optional<BatchRun> short_run = run_batch(application, SHORT_BATCH);
    const std::optional<BatchRun> long_run = run_batch(application, LONG_BATCH);
    if (!short_run || !long_run)
        return 1;
    for (const auto& [links, run] : {std::pair{SHORT_BATCH, *short_run}, {LONG_BATCH, *long_run}})
        std::printf("batch of %d: longest UI-thread event %.1f ms (%s), all ended after %.0f ms\n",
                    links, run.longest_ms, qPrintable(run.longest_event), run.elapsed_ms);
    ResultRow row = ratio_row("10a. 1,000 links pasted, analysed and run to the end: longest "
                              "single UI-thread event from the paste to the last row's end, "
                              "1,000 links / 10 links",
                              "1,000 links", long_run->longest_ms, "10 links",
                              short_run->longest_ms, "ms", 0.0);
    row.goal = "< " + fixed(RESPONSIVE_MS, 0) + " ms";
    row.pass = long_run->longest_ms < RESPONSIVE_MS;
    print_row(row);
    return 0;
}
