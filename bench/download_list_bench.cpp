// The download list. 8a: what a press of Download costs the UI thread while another row's
// engine runs, against the same press with nothing running, on the test bench's local server
// with the real engine; and the same press with a long playlist waiting in the list. 8b, 8c:
// a long playlist, 1,000 rows pressed into the list and run to the end, each in a fresh
// process: the window's memory from idle with the list's page shown, and the longest
// UI-thread event, against a playlist of 10. 8d: the list file's write after a state change
// with 1,000 rows in the list, against a plain write of the same bytes.
//
// The long playlist's rows run a stand-in engine (fake_engine) that prints its progress lines
// and ends: the real engine would take a quarter of an hour for 1,000 rows, and what the
// window does for each row (its start, its progress, its end, the list file) is the same.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "analysis/analysis_messages.h"
#include "analysis/playlist_model.h"
#include "analysis/playlist_page.h"
#include "download/download_list_file.h"
#include "download/download_list_model.h"
#include "download/download_list_store.h"
#include "download/download_list_view.h"
#include "download/download_session.h"
#include "download/downloads_at_once.h"
#include "download/new_downloads.h"
#include "persistence/background_file_writer.h"
#include "support/box_watcher.h"
#include "support/measure.h"
#include "support/memory_growth.h"
#include "support/quiet_app.h"
#include "support/testbench.h"

namespace {

constexpr int PRESS_REPETITIONS = 13;
constexpr int WRITE_REPETITIONS = 21;
constexpr int LIST_REPETITIONS = 3;
constexpr int LONG_LIST = 1000;
constexpr int SHORT_LIST = 10;
// Progress lines the stand-in engine prints for each row.
constexpr int ENGINE_LINES = 200;
constexpr int TIMEOUT_MS = 120'000;
constexpr int LIST_TIMEOUT_MS = 600'000;
// The copy is made in the background when the app starts.
constexpr int COPY_TIMEOUT_MS = 600'000;
constexpr double MIB = 1024.0 * 1024.0;
constexpr double PRESS_GOAL_MS = 5.0;
constexpr double MEMORY_GOAL_MIB = 32.0;
constexpr double RESPONSIVE_MS = 50.0;
constexpr double WRITE_GOAL_MS = 10.0;

// A row judged against a fixed goal, `first` beside what it is compared with.
ResultRow goal_row(const std::string& measure, const std::string& first_label, double first,
                   const std::string& second_label, double second, const std::string& unit,
                   const std::string& goal, bool pass) {
    ResultRow row = ratio_row(measure, first_label, first, second_label, second, unit, 0.0);
    row.goal = goal;
    row.pass = pass;
    return row;
}

// A list's videos as its page gets them from a large site: titles of a usual length, some
// Japanese, and file names with the video's id.
std::vector<PlaylistEntry> long_list(int count) {
    std::vector<PlaylistEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int number = 1; number <= count; ++number) {
        const QString id = QStringLiteral("v%1").arg(number, 10, 10, QChar(u'0'));
        const QString title =
            QStringLiteral(
                "Clip %1 of a long list, titled as long as most are: 長い再生リストの動画")
                .arg(number);
        entries.push_back({QStringLiteral("https://www.example.com/watch?v=") + id, title,
                           QStringLiteral("12:34"), title + u" [" + id + u']'});
    }
    return entries;
}

// The UI thread's time for `action` and for the events it leaves to be handled at once (the
// list file's document, the repaint of what changed), in milliseconds of wall clock and of the
// thread's processor time.
struct UiTime {
    double wall_ms = 0.0;
    double cpu_ms = 0.0;
};

template <typename Action> UiTime ui_time_of(Action action) {
    const double cpu = thread_cpu_ms();
    const auto start = BenchClock::now();
    action();
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 10 && events->processEvents(QEventLoop::AllEvents); ++pass) {
    }
    return {milliseconds_since(start), thread_cpu_ms() - cpu};
}

// 8a: the window on the test bench, a slow video's engine running or nothing, and the press
// of Download on an analysed video.
class Presses final {
public:
    Presses(const MediaServer& server, const QString& destinations)
        : dir_(QuietAppDir::Tools::real, destinations)
        , server_(server)
        , destinations_(destinations) {}

    bool ready() const { return dir_.ready(); }

    void start() {
        app_ = dir_.make_app();
        app_->show();
        app_->log_tabs->setCurrentWidget(app_->downloads_view);
        settle(1000);
        if (!run_until([this] { return app_->engine_copy->launch({engine()}).from_copy; },
                       COPY_TIMEOUT_MS))
            std::fprintf(stderr, "the engine's compiled copy was not made; the file runs\n");
    }

    void close() {
        app_->close();
        app_.reset();
    }

    struct WhileRunning {
        UiTime press;
        // The same row added by DownloadSession::add alone.
        UiTime add;
        // The press with a long playlist's 1,000 rows waiting in the list.
        UiTime press_behind_list;
    };

    // Download pressed while the slow video's engine runs: the new row waits.
    std::optional<WhileRunning> while_running() {
        if (!_ensure_running() || !_analyse(QStringLiteral("ok")))
            return std::nullopt;
        WhileRunning times;
        app_->dest_var.set(_fresh_folder());
        _random_pause();
        times.press = ui_time_of([this] { app_->download_btn->click(); });
        const std::optional<DownloadRow> added = _last_row(RowState::queued);
        if (!added)
            return std::nullopt;
        _drop_waiting();

        NewDownloads one;
        one.rows.push_back(*added);
        one.rows.front().id = 0;
        _random_pause();
        times.add = ui_time_of([this, &one] { app_->downloads->add(std::move(one)); });
        if (!_last_row(RowState::queued))
            return std::nullopt;
        _drop_waiting();

        const std::vector<PlaylistEntry> videos = long_list(LONG_LIST);
        app_->downloads->add(playlist_downloads(
            videos, std::vector<bool>(videos.size(), false),
            {_fresh_folder(), ListQuality::best, false, false, true}, Language::en));
        app_->dest_var.set(_fresh_folder());
        _random_pause();
        times.press_behind_list = ui_time_of([this] { app_->download_btn->click(); });
        if (model().rowCount() != LONG_LIST + 2 || !_last_row(RowState::queued))
            return std::nullopt;
        _drop_waiting();
        return times;
    }

    // Download pressed with nothing running: the row starts at once; then it is saved.
    std::optional<UiTime> alone() {
        if (!_ensure_idle() || !_analyse(QStringLiteral("ok")))
            return std::nullopt;
        app_->dest_var.set(_fresh_folder());
        _random_pause();
        const UiTime press = ui_time_of([this] { app_->download_btn->click(); });
        if (!_last_row(RowState::running))
            return std::nullopt;
        if (!run_until([this] { return !app_->downloads->running(); }, TIMEOUT_MS) ||
            !_last_row(RowState::saved)) {
            std::fprintf(stderr, "the video was not saved\n");
            return std::nullopt;
        }
        model().clear_finished();
        return press;
    }

private:
    DownloadListModel& model() { return app_->downloads->model(); }
    QString engine() const { return app_->_common_ytdlp_args().front(); }

    // A user acts at any moment of the drain's 100 ms period.
    void _random_pause() { settle(static_cast<int>(random_() % 100)); }

    QString _fresh_folder() {
        return QDir(destinations_).filePath(QStringLiteral("run-%1").arg(++folders_));
    }

    // Analyses the video `id` and waits for its format list and its preview.
    bool _analyse(const QString& id) {
        app_->url_var.set(server_.watch_url(id));
        delete app_->analysis->url_after_id();
        app_->_analyze_now();
        const bool analysed = run_until(
            [this] {
                return app_->analyze_btn->isEnabled() && app_->download_btn->isEnabled() &&
                       app_->format_tree->topLevelItemCount() > 0;
            },
            TIMEOUT_MS);
        if (!analysed) {
            std::fprintf(stderr, "the analysis of %s did not finish\n", qPrintable(id));
            return false;
        }
        run_until([this] { return app_->preview_photo.has_value(); }, 10'000);
        return true;
    }

    // The last row of the list when it is in `state`.
    std::optional<DownloadRow> _last_row(RowState state) {
        const std::vector<DownloadRow>& rows = model().rows();
        if (rows.empty() || rows.back().state != state) {
            std::fprintf(stderr, "the row added is not %s\n", qPrintable(state_word(state)));
            return std::nullopt;
        }
        return rows.back();
    }

    // Cancels the waiting rows and takes them out of the list; a playlist's closing box is
    // answered.
    void _drop_waiting() {
        std::vector<quint64> waiting;
        for (const DownloadRow& row : model().rows())
            if (row.state == RowState::queued)
                waiting.push_back(row.id);
        for (const quint64 id : waiting)
            app_->downloads->cancel(id);
        model().clear_finished();
    }

    // The slow video saving, its engine having reported progress.
    bool _ensure_running() {
        if (app_->downloads->running())
            return true;
        if (!_analyse(QStringLiteral("slow")))
            return false;
        app_->dest_var.set(_fresh_folder());
        app_->download_btn->click();
        const bool running = run_until(
            [this] {
                const DownloadRow* row =
                    model().find(app_->downloads->scheduler().latest_running());
                return row && row->progress.has_value();
            },
            TIMEOUT_MS);
        if (!running)
            std::fprintf(stderr, "the slow video's engine did not start\n");
        return running;
    }

    // Nothing running, the box of the cancelled run answered.
    bool _ensure_idle() {
        app_->downloads->cancel_followed();
        const bool idle = run_until(
            [this] {
                return !app_->downloads->running() && QApplication::activeModalWidget() == nullptr;
            },
            TIMEOUT_MS);
        model().clear_finished();
        if (!idle)
            std::fprintf(stderr, "the slow video's run did not end\n");
        return idle;
    }

    BoxWatcher boxes_;
    QuietAppDir dir_;
    const MediaServer& server_;
    QString destinations_;
    std::unique_ptr<App> app_;
    int folders_ = 0;
    std::minstd_rand random_{27};
};

constexpr char ONE_LIST[] = "--one-list";

// 8b, 8c, in a fresh process: the window idle with a list of `rows` videos on its page, as
// the analysis of a list hands it over; then Download pressed and every row run to its end,
// four at once. One "LIST" line: the idle RSS, the peak above it, the RSS above it at the end,
// the longest UI-thread event from the press to the last row's end, that time, and what the
// longest event was.
int run_one_list(TimedApplication& application, int rows) {
    const QTemporaryDir destination;
    const QuietAppDir dir(QuietAppDir::Tools::stand_ins, destination.path());
    const QByteArray engine =
        "exec '" TAVRIN_FAKE_ENGINE "' " + QByteArray::number(ENGINE_LINES) + " /dev/null";
    if (!destination.isValid() || !dir.ready() ||
        !write_fake_tool(dir.path(), QStringLiteral("yt-dlp"), engine))
        return 1;
    const BoxWatcher boxes;
    const std::unique_ptr<App> app = dir.make_app();
    app->show();
    app->log_tabs->setCurrentWidget(app->downloads_view);
    app->downloads->set_limit(MAX_DOWNLOADS_AT_ONCE);
    // The list's address as pasted, its analysis handed over below in the engine's stead.
    app->url_var.set(QStringLiteral("https://www.example.com/playlist?list=long"));
    delete app->analysis->url_after_id();
    const nlohmann::ordered_json document{{"_type", "playlist"},
                                          {"id", "long"},
                                          {"title", "A long list"},
                                          {"uploader", "Tavrin Tester"}};
    app->q->post({"playlist",
                  PlaylistResult{app->analysis->analysis_serial(), {}, document, long_list(rows)}});
    // Past the start-up tasks, which let the list's rows start.
    settle(1500);
    if (app->playlist_page->model()->checked_entries().size() != static_cast<std::size_t>(rows)) {
        std::fprintf(stderr, "the list's page does not show the %d videos\n", rows);
        return 1;
    }

    MemoryGrowth memory;
    QTimer sampler;
    sampler.callOnTimeout([&memory] { memory.sample(); });
    sampler.start(100);
    int ended = 0;
    std::optional<double> longest;
    QString longest_event;
    const auto start = BenchClock::now();
    double elapsed = 0.0;
    // Read as the last row ends: the group's closing box, which follows, serves the user.
    QObject::connect(&app->downloads->scheduler(), &DownloadScheduler::row_ended, [&] {
        if (++ended != rows)
            return;
        longest = application.longest_event_ms();
        longest_event = application.longest_event();
        elapsed = milliseconds_since(start);
        memory.sample();
    });
    application.reset();
    QMetaObject::invokeMethod(
        app->download_btn, [&app] { app->download_btn->click(); }, Qt::QueuedConnection);
    if (!run_until([&longest] { return longest.has_value(); }, LIST_TIMEOUT_MS)) {
        std::fprintf(stderr, "%d of %d rows ended\n", ended, rows);
        return 1;
    }
    const std::vector<DownloadRow>& list = app->downloads->model().rows();
    const auto saved = std::count_if(list.begin(), list.end(), [](const DownloadRow& row) {
        return row.state == RowState::saved;
    });
    if (saved != rows) {
        std::fprintf(stderr, "%lld of %d rows saved\n", static_cast<long long>(saved), rows);
        return 1;
    }
    settle(1000);
    std::printf("LIST\t%f\t%f\t%f\t%f\t%f\t%s\n", static_cast<double>(memory.start_bytes()) / MIB,
                static_cast<double>(memory.peak_bytes()) / MIB,
                static_cast<double>(resident_bytes() - memory.start_bytes()) / MIB, *longest,
                elapsed, qPrintable(longest_event));
    app->close();
    return 0;
}

struct ListRun {
    double idle_mib = 0.0;
    double peak_mib = 0.0;
    double end_mib = 0.0;
    double longest_ms = 0.0;
    double elapsed_ms = 0.0;
    QString longest_event;
};

std::optional<ListRun> list_in_child(int rows) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(ONE_LIST), QString::number(rows)});
    child.waitForFinished(-1);
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 7 && fields[0] == "LIST")
            return ListRun{fields[1].toDouble(), fields[2].toDouble(),
                           fields[3].toDouble(), fields[4].toDouble(),
                           fields[5].toDouble(), QString::fromLatin1(fields[6])};
    }
    std::fprintf(stderr, "the list of %d was not measured (status %d)\n", rows, child.exitCode());
    return std::nullopt;
}

// 8d: a list of 1,000 waiting rows kept in its file by the app's store, and the same bytes
// written by a plain write beside it.
class ListFile final {
public:
    explicit ListFile(const QString& folder)
        : model_(SharedLanguage{Language::en})
        , store_(model_, QDir(folder).filePath(QString::fromLatin1(DOWNLOAD_LIST_FILE_NAME)))
        , writer_(QDir(folder).filePath(QStringLiteral("writer-alone.json")))
        , plain_path_(QDir(folder).filePath(QStringLiteral("plain.json"))) {
        const std::vector<PlaylistEntry> videos = long_list(LONG_LIST);
        NewDownloads added =
            playlist_downloads(videos, std::vector<bool>(videos.size(), false),
                               {folder, ListQuality::best, false, false, true}, Language::en);
        const quint64 group = model_.new_group();
        for (DownloadRow& row : added.rows)
            row.group = group;
        model_.add_rows(std::move(added.rows));
        store_.flush();
        document_ = download_list_document(model_.rows());
    }

    qsizetype document_bytes() const { return document_.size(); }

    // A row starts, or goes back to waiting: the store hands a copy of the rows to its writer,
    // which makes the document and replaces the file; flush runs that write at once and waits
    // until it is on disk.
    double state_change_ms() {
        const quint64 id = model_.id_at(changes_++ % LONG_LIST);
        const RowState state =
            model_.find(id)->state == RowState::queued ? RowState::running : RowState::queued;
        const auto start = BenchClock::now();
        model_.set_state(id, state);
        store_.flush();
        return milliseconds_since(start);
    }

    // What the UI thread pays: the copy of the rows the store hands to its writer.
    UiTime document_time() {
        return ui_time_of([this] { rows_ = model_.rows(); });
    }

    // What the writer's thread does: the document of the rows handed over, and the file
    // replaced.
    double writer_ms() {
        const auto start = BenchClock::now();
        writer_.write([this] {
            document_ = download_list_document(rows_);
            return document_;
        });
        writer_.wait_until_written();
        return milliseconds_since(start);
    }

    // The same bytes written over a file in place, without the replace.
    double plain_ms() const {
        const auto start = BenchClock::now();
        QFile file(plain_path_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(document_) != document_.size())
            std::fprintf(stderr, "the plain write failed\n");
        file.close();
        return milliseconds_since(start);
    }

private:
    DownloadListModel model_;
    DownloadListStore store_;
    BackgroundFileWriter writer_;
    QString plain_path_;
    std::vector<DownloadRow> rows_;
    QByteArray document_;
    int changes_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    TimedApplication application(argc, argv);
    // Whole lines, so that the children's messages on the shared error stream do not cut them.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 3 && std::string_view(argv[1]) == ONE_LIST)
        return run_one_list(application, QString::fromLatin1(argv[2]).toInt());

    // 8d. Each side goes first every other round; the first round is not counted.
    const QTemporaryDir list_folder;
    if (!list_folder.isValid()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    ListFile file(list_folder.path());
    std::vector<double> change_ms, plain_ms, document_ms, document_cpu_ms, writer_ms;
    for (int repetition = 0; repetition <= WRITE_REPETITIONS; ++repetition) {
        double change = 0.0;
        double plain = 0.0;
        if (repetition % 2 == 0) {
            change = file.state_change_ms();
            plain = file.plain_ms();
        } else {
            plain = file.plain_ms();
            change = file.state_change_ms();
        }
        const UiTime document = file.document_time();
        const double writer = file.writer_ms();
        if (repetition == 0)
            continue;
        change_ms.push_back(change);
        plain_ms.push_back(plain);
        document_ms.push_back(document.wall_ms);
        document_cpu_ms.push_back(document.cpu_ms);
        writer_ms.push_back(writer);
        std::printf("list file %d: state change to file on disk %.2f ms (rows copied %.2f ms, "
                    "%.2f ms CPU; document and replace %.2f ms); plain write %.2f ms\n",
                    repetition, change, document.wall_ms, document.cpu_ms, writer, plain);
    }
    std::printf("list file of %d rows: %lld bytes, its rows copied for the writer in %.2f ms "
                "of the UI thread's processor time (median)\n",
                LONG_LIST, static_cast<long long>(file.document_bytes()), median(document_cpu_ms));

    // 8a.
    use_testbench_plugin();
    const MediaServer server;
    const QTemporaryDir destinations;
    if (!server.running() || !destinations.isValid()) {
        std::fprintf(stderr, "the test bench did not start: %s\n", qPrintable(server.error()));
        return 1;
    }
    Presses presses(server, destinations.path());
    if (!presses.ready()) {
        std::fprintf(stderr, "cannot prepare the scratch application directory\n");
        return 1;
    }
    presses.start();
    std::vector<double> running_ms, running_cpu_ms, add_ms, behind_list_ms, alone_ms, alone_cpu_ms;
    for (int repetition = 0; repetition <= PRESS_REPETITIONS; ++repetition) {
        std::optional<Presses::WhileRunning> running;
        std::optional<UiTime> alone;
        if (repetition % 2 == 0) {
            running = presses.while_running();
            alone = presses.alone();
        } else {
            alone = presses.alone();
            running = presses.while_running();
        }
        if (!running || !alone)
            return 1;
        if (repetition == 0)
            continue;
        running_ms.push_back(running->press.wall_ms);
        running_cpu_ms.push_back(running->press.cpu_ms);
        add_ms.push_back(running->add.wall_ms);
        behind_list_ms.push_back(running->press_behind_list.wall_ms);
        alone_ms.push_back(alone->wall_ms);
        alone_cpu_ms.push_back(alone->cpu_ms);
        std::printf("press %d: while one runs %.2f ms (%.2f ms CPU), the list's add alone %.2f "
                    "ms, behind 1,000 waiting rows %.2f ms; nothing running %.2f ms (%.2f ms "
                    "CPU)\n",
                    repetition, running->press.wall_ms, running->press.cpu_ms, running->add.wall_ms,
                    running->press_behind_list.wall_ms, alone->wall_ms, alone->cpu_ms);
    }
    presses.close();
    std::printf("press, UI thread's processor time: while one runs %.2f ms, nothing running "
                "%.2f ms (medians)\n",
                median(running_cpu_ms), median(alone_cpu_ms));

    // 8b, 8c. Each list in a process of its own, the long and the short in turn.
    std::vector<ListRun> long_runs;
    std::vector<ListRun> short_runs;
    std::vector<double> idle_mib;
    for (int repetition = 1; repetition <= LIST_REPETITIONS; ++repetition) {
        for (const int rows : repetition % 2 == 1 ? std::vector{LONG_LIST, SHORT_LIST}
                                                  : std::vector{SHORT_LIST, LONG_LIST}) {
            const std::optional<ListRun> run = list_in_child(rows);
            if (!run)
                return 1;
            (rows == LONG_LIST ? long_runs : short_runs).push_back(*run);
            if (rows == LONG_LIST)
                idle_mib.push_back(run->idle_mib);
            std::printf("list of %d %d: idle %.1f MiB, peak %.1f MiB and end %.1f MiB above "
                        "it, longest UI-thread event %.1f ms (%s), all ended after %.0f ms\n",
                        rows, repetition, run->idle_mib, run->peak_mib, run->end_mib,
                        run->longest_ms, qPrintable(run->longest_event), run->elapsed_ms);
        }
    }
    const auto worst = [](const std::vector<ListRun>& runs, double ListRun::*field) {
        double most = 0.0;
        for (const ListRun& run : runs)
            most = std::max(most, run.*field);
        return most;
    };
    const std::string lists = " (worst of " + std::to_string(LIST_REPETITIONS) + ")";
    print_row(goal_row("8a. Download pressed while another row's engine runs: UI thread from "
                       "the press to the events it leaves handled / the same press with "
                       "nothing running",
                       "while one runs", median(running_ms), "nothing running", median(alone_ms),
                       "ms", "<= " + fixed(PRESS_GOAL_MS, 0) + " ms",
                       median(running_ms) <= PRESS_GOAL_MS));
    print_row(
        information(ratio_row("8a'. the same row added by DownloadSession::add alone, "
                              "while one runs / the whole press",
                              "add", median(add_ms), "press", median(running_ms), "ms", 0.0)));
    print_row(goal_row("8a''. the same press with a long playlist's 1,000 rows waiting in the "
                       "list / with the running row alone",
                       "1,000 waiting", median(behind_list_ms), "running row alone",
                       median(running_ms), "ms", "<= " + fixed(PRESS_GOAL_MS, 0) + " ms",
                       median(behind_list_ms) <= PRESS_GOAL_MS));
    const double peak = worst(long_runs, &ListRun::peak_mib);
    print_row({"8b. long playlist, 1,000 rows pressed and run to the end: window's peak RSS - "
               "idle RSS with the list's page shown, each in a fresh process" +
                   lists,
               "peak +" + fixed(peak, 1) + " MiB", "idle " + fixed(median(idle_mib), 1) + " MiB",
               "+" + fixed(peak, 1) + " MiB", "<= +" + fixed(MEMORY_GOAL_MIB, 0) + " MiB",
               peak <= MEMORY_GOAL_MIB});
    print_row(
        information({"8b'. the same, RSS with the 1,000 rows ended and listed - idle RSS, "
                     "against the peak for 10 rows" +
                         lists,
                     "end +" + fixed(worst(long_runs, &ListRun::end_mib), 1) + " MiB",
                     "10 rows peak +" + fixed(worst(short_runs, &ListRun::peak_mib), 1) + " MiB",
                     "-", "", std::nullopt}));
    const double longest = worst(long_runs, &ListRun::longest_ms);
    print_row(goal_row("8c. long playlist: longest single UI-thread event from the press to the "
                       "last row's end, 1,000 rows / 10 rows" +
                           lists,
                       "1,000 rows", longest, "10 rows", worst(short_runs, &ListRun::longest_ms),
                       "ms", "< " + fixed(RESPONSIVE_MS, 0) + " ms", longest < RESPONSIVE_MS));
    print_row(goal_row("8d. list file after a state change, 1,000 rows: the change to the file "
                       "replaced on disk (the rows copied on the UI thread, the document and "
                       "the atomic replace on the writer's thread) / a plain write of the same "
                       "bytes",
                       "app", median(change_ms), "plain write", median(plain_ms), "ms",
                       "<= " + fixed(WRITE_GOAL_MS, 0) + " ms",
                       median(change_ms) <= WRITE_GOAL_MS));
    print_row(information(ratio_row("8d'. what the UI thread pays (the copy of the rows) / "
                                    "what the writer's thread does (the document and the "
                                    "atomic replace)",
                                    "UI thread", median(document_ms), "writer", median(writer_ms),
                                    "ms", 0.0)));
    return 0;
}
