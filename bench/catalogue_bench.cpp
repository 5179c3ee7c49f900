// The format list (the catalogue and its audio rows) against the JSON parse it follows, and the
// analysis worker's whole handling of the engine's answer against the engine's own time for the
// same document.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include "analysis/analysis_worker.h"
#include "analysis/format_catalogue.h"
#include "engine/tool_set.h"
#include "i18n/catalogue.h"
#include "support/benchmark_medians.h"
#include "support/info_document.h"
#include "support/measure.h"
#include "support/quiet_app.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int ENGINE_REPETITIONS = 9;

const std::string& document_text() {
    static const std::string text = make_info_document();
    return text;
}

const QByteArray& document_bytes() {
    static const QByteArray bytes = QByteArray::fromStdString(document_text());
    return bytes;
}

const QString& unknown_text() {
    static const QString text = translate(Language::en, QStringLiteral("unknown"));
    return text;
}

// The app's parse of the engine's answer, as the analysis worker does it.
void parse_alone(benchmark::State& state) {
    for (auto _ : state) {
        Json document = parse_engine_answer(document_bytes());
        benchmark::DoNotOptimize(document);
    }
}

void parse_and_catalogue(benchmark::State& state) {
    for (auto _ : state) {
        Json document = parse_engine_answer(document_bytes());
        std::vector<FormatItem> catalogue = prepare_format_list(document, unknown_text());
        benchmark::DoNotOptimize(catalogue);
    }
}

// The JSON library's own reader, for comparison.
void library_parse(benchmark::State& state) {
    for (auto _ : state) {
        Json document = Json::parse(document_text());
        benchmark::DoNotOptimize(document);
    }
}

BENCHMARK(parse_alone)->Unit(benchmark::kMillisecond)->Repetitions(15)->MinTime(0.2);
BENCHMARK(parse_and_catalogue)->Unit(benchmark::kMillisecond)->Repetitions(15)->MinTime(0.2);
BENCHMARK(library_parse)->Unit(benchmark::kMillisecond)->Repetitions(15)->MinTime(0.2);

// What the analysis worker does with the engine's answer once the engine has ended. The
// worker hands the document on, so freeing it is not part of its work.
struct Handled {
    Json document;
    std::vector<FormatItem> catalogue;
};

Handled handle_answer(const QByteArray& standard_output) {
    Json document = read_analysis_answer(standard_output);
    std::vector<FormatItem> catalogue = prepare_format_list(document, unknown_text());
    return {std::move(document), std::move(catalogue)};
}

// The engine runs the app's analysis command line for a link that the benchmark's engine
// plugin (bench/yt_dlp_plugins) answers with the generated document: its whole analysis,
// format processing and printing of that same document, without any site in between.
void compare_with_engine() {
    const QuietAppDir app_dir(QuietAppDir::Tools::real);
    const QString input = QDir(app_dir.path()).filePath(QStringLiteral("video.info.json"));
    if (!app_dir.ready() || !write_text_file(input, QByteArray::fromStdString(document_text()))) {
        std::fprintf(stderr, "cannot prepare the engine's scratch folder\n");
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString python_path = environment.value(QStringLiteral("PYTHONPATH"));
    environment.insert(QStringLiteral("PYTHONPATH"),
                       QStringLiteral(TAVRIN_BENCH_PLUGIN_DIR) +
                           (python_path.isEmpty() ? QString() : u':' + python_path));
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("TAVRIN_BENCH_DOCUMENT"), input);
    const QStringList command =
        analysis_command(common_ytdlp_args(AppPaths(app_dir.path()), {}),
                         QStringLiteral("http://127.0.0.1/bench-document/long-video"));

    std::vector<double> engine_ms, engine_cpu_ms, app_ms, app_cpu_ms;
    QByteArray answer;
    std::size_t rows = 0;
    for (int repetition = 0; repetition <= ENGINE_REPETITIONS; ++repetition) {
        QProcess engine;
        engine.setProcessEnvironment(environment);
        const double engine_cpu_before = children_cpu_ms();
        const auto start = BenchClock::now();
        engine.start(command.front(), command.mid(1));
        engine.waitForFinished(-1);
        const double engine_time = milliseconds_since(start);
        const double engine_cpu = children_cpu_ms() - engine_cpu_before;
        answer = engine.readAllStandardOutput();
        if (engine.exitCode() != 0 || answer.isEmpty()) {
            std::fprintf(stderr, "the engine failed: %s\n", engine.readAllStandardError().data());
            return;
        }
        const double app_cpu_before = thread_cpu_ms();
        const auto handling = BenchClock::now();
        const Handled handled = handle_answer(answer);
        const double app_time = milliseconds_since(handling);
        const double app_cpu = thread_cpu_ms() - app_cpu_before;
        rows = handled.catalogue.size();
        // The first round warms the caches and is not counted.
        if (repetition == 0)
            continue;
        engine_ms.push_back(engine_time);
        engine_cpu_ms.push_back(engine_cpu);
        app_ms.push_back(app_time);
        app_cpu_ms.push_back(app_cpu);
    }
    const auto formats = read_analysis_answer(answer)["formats"].size();
    std::printf("engine's answer: %lld bytes, %zu formats; catalogue: %zu rows\n",
                static_cast<long long>(answer.size()), formats, rows);
    const auto share_row = [](const std::string& measure, double app, double engine,
                              std::optional<bool> judged) {
        const double share = app / engine;
        ResultRow row{measure,
                      "app " + fixed(app, 1) + " ms",
                      "engine " + fixed(engine, 1) + " ms",
                      fixed(share * 100.0, 2) + " %",
                      "share <= 2 %",
                      share <= 0.02};
        return judged ? row : information(row);
    };
    print_row(share_row("1b. answer handling (parse+catalogue) / engine's analysis, same doc",
                        median(app_ms), median(engine_ms), true));
    print_row(share_row("1b'. the same in CPU time", median(app_cpu_ms), median(engine_cpu_ms),
                        std::nullopt));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    std::printf("document: %zu bytes, %d formats\n", document_text().size(), INFO_DOCUMENT_FORMATS);

    std::map<std::string, double> medians = run_interleaved_benchmarks(argc, argv);
    const double whole = medians["parse_and_catalogue"];
    const double parse = medians["parse_alone"];
    print_row(ratio_row("1a. parse + catalogue / parse alone (1.5 MB, 250 formats, CPU)",
                        "with catalogue", whole, "parse", parse, "ms", 1.20));
    print_row(information(ratio_row("1a'. the app's parse / the JSON library's own (CPU)", "app",
                                    parse, "library", medians["library_parse"], "ms", 1.20)));
    compare_with_engine();
    return 0;
}
