// Engine output throughput: a fake engine printing 500,000 progress lines as fast as it can,
// read by the download worker (run_row) into a shown window that drains its queue as
// usual, against the same engine piped into a reader that throws everything away. The
// figure is the engine's own time from its start to its last write: when the app reads too
// slowly, the pipe fills and the engine waits.
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include "download/download_run.h"
#include "download/download_scheduler.h"
#include "support/engine_lines.h"
#include "support/measure.h"
#include "support/quiet_app.h"

namespace {

constexpr long LINES = 500'000;
constexpr int REPETITIONS = 7;
constexpr int TIMEOUT_MS = 300'000;

struct EngineTiming {
    double total_ms = 0.0;
    double writing_ms = 0.0;
};

EngineTiming read_timing(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    if (fields.size() != 2)
        return {};
    return {fields[0].toDouble() / 1e6, fields[1].toDouble() / 1e6};
}

QStringList engine_command(const QString& timing) {
    return {QStringLiteral(TAVRIN_FAKE_ENGINE), QString::number(LINES), timing};
}

EngineTiming piped_to_nothing(const QString& timing) {
    QProcess engine;
    QProcess reader;
    engine.setStandardOutputProcess(&reader);
    reader.setStandardOutputFile(QProcess::nullDevice());
    reader.start(QStringLiteral("cat"), {});
    const QStringList command = engine_command(timing);
    engine.start(command.front(), command.mid(1));
    engine.waitForFinished(TIMEOUT_MS);
    reader.waitForFinished(TIMEOUT_MS);
    return read_timing(timing);
}

// Whether the panel holds every engine line in order, and nothing else.
bool every_line_shown(const App& app, long* shown) {
    const QTextDocument* document = app.log->document();
    *shown = document->blockCount() - 1;
    QTextBlock block = document->firstBlock();
    for (long i = 0; i < LINES; ++i, block = block.next()) {
        if (!block.isValid() || block.text() != progress_text(i, LINES))
            return false;
    }
    return block.text().isEmpty() && !block.next().isValid();
}

struct ThroughApp {
    EngineTiming engine;
    double all_shown_ms = 0.0;
    long shown = 0;
    bool complete = false;
};

ThroughApp through_app(const QuietAppDir& dir, const QString& timing) {
    const std::unique_ptr<App> app = dir.make_app();
    app->show();
    settle(300);
    const QStringList command = engine_command(timing);
    const auto start = BenchClock::now();
    // As a row's run does it: a worker of its own with the queue and the run's control.
    std::atomic<bool> worker_done{false};
    std::thread worker([command, queue = app->q, engine = app->engine_copy, &worker_done] {
        RunControl control;
        run_row(engine->launch(command), 0, false, *queue, control.proc, control.stop);
        worker_done = true;
    });
    const QTextDocument* document = app->log->document();
    const bool finished =
        run_until([&] { return worker_done && document->blockCount() - 1 >= LINES; }, TIMEOUT_MS);
    const double all_shown = milliseconds_since(start);
    worker.join();
    ThroughApp result{read_timing(timing), all_shown, 0, false};
    result.complete = finished && every_line_shown(*app, &result.shown);
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QuietAppDir dir(QuietAppDir::Tools::stand_ins);
    const QTemporaryDir scratch;
    if (!dir.ready() || !scratch.isValid()) {
        std::fprintf(stderr, "cannot prepare the scratch folders\n");
        return 1;
    }
    const QString timing = QDir(scratch.path()).filePath(QStringLiteral("timing"));

    std::vector<double> app_ms, alone_ms, app_writing, alone_writing, shown_ms;
    bool every_line = true;
    long shown = 0;
    // The first round warms up and is not counted; each side goes first every other round.
    for (int repetition = 0; repetition <= REPETITIONS; ++repetition) {
        EngineTiming alone;
        ThroughApp app;
        if (repetition % 2 == 0) {
            app = through_app(dir, timing);
            alone = piped_to_nothing(timing);
        } else {
            alone = piped_to_nothing(timing);
            app = through_app(dir, timing);
        }
        std::printf("round %d: engine through the app %.1f ms (%.1f in writes), all shown after "
                    "%.1f ms, %ld lines shown%s; engine piped to nothing %.1f ms (%.1f in "
                    "writes)\n",
                    repetition, app.engine.total_ms, app.engine.writing_ms, app.all_shown_ms,
                    app.shown, app.complete ? "" : " (INCOMPLETE)", alone.total_ms,
                    alone.writing_ms);
        if (repetition == 0)
            continue;
        every_line = every_line && app.complete;
        shown = app.shown;
        app_ms.push_back(app.engine.total_ms);
        alone_ms.push_back(alone.total_ms);
        app_writing.push_back(app.engine.writing_ms);
        alone_writing.push_back(alone.writing_ms);
        shown_ms.push_back(app.all_shown_ms);
    }

    print_row(ratio_row("5a. fake engine, 500,000 lines: its time read by the app / piped to "
                        "nothing",
                        "via app", median(app_ms), "piped", median(alone_ms), "ms", 1.2));
    print_row(information(ratio_row("5a'. time the engine spent inside write(), same two sides",
                                    "via app", median(app_writing), "piped", median(alone_writing),
                                    "ms", 1.2)));
    print_row({"5b. every engine line in the log panel, in order",
               std::to_string(shown) + " of " + std::to_string(LINES) + " lines",
               "all shown after " + fixed(median(shown_ms), 0) + " ms", "-", "all lines",
               every_line});
    return 0;
}
