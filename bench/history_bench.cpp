// The history with 100,000 entries, against one with 1,000: 9a, the History tab brought to
// the front with its rows painted; 9b, each keystroke of a filter typed into it, its rows
// narrowed and painted. The database is read on its own thread; what is timed here is the UI
// thread's share. 9c, the database's read on its thread, for information.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include "history/history_database.h"
#include "history/history_model.h"
#include "history/history_session.h"
#include "history/history_view.h"
#include "support/measure.h"
#include "support/quiet_app.h"

namespace {

constexpr int LONG_HISTORY = 100'000;
constexpr int SHORT_HISTORY = 1'000;
constexpr int REPETITIONS = 7;
constexpr int OPEN_TIMEOUT_MS = 120'000;
constexpr double TAB_GOAL_MS = 100.0;
constexpr double KEYSTROKE_GOAL_MS = 50.0;
// Typed one character at a time, then taken back: words of titles, an address, a file name,
// and text that matches nothing.
const char* const FILTERS[] = {"clip 4", "example.com/watch?v=v00000", "長い", "no such title"};

// Entries as a large site's videos give them: titles of a usual length, some Japanese.
std::vector<HistoryEntry> entries(int count) {
    std::vector<HistoryEntry> made;
    made.reserve(static_cast<std::size_t>(count));
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - qint64{count} * 60'000;
    for (int number = 1; number <= count; ++number) {
        HistoryEntry entry;
        const QString id = QStringLiteral("v%1").arg(number, 10, 10, QChar(u'0'));
        entry.saved_at = start + qint64{number} * 60'000;
        entry.title =
            QStringLiteral("Clip %1 of a long history, titled as most are: 長い動画").arg(number);
        entry.url = QStringLiteral("https://www.example.com/watch?v=") + id;
        entry.path = QStringLiteral("/home/user/Videos/") + entry.title + u" [" + id + u"].mp4";
        entry.size = 50'000'000 + number;
        entry.saved_as = QStringLiteral("1080p / avc1");
        made.push_back(std::move(entry));
    }
    return made;
}

// The wall time of `action` and of the events it leaves to be handled at once (the repaint).
template <typename Action> double ui_ms(Action action) {
    const auto start = BenchClock::now();
    action();
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 10 && events->processEvents(QEventLoop::AllEvents); ++pass) {
    }
    return milliseconds_since(start);
}

struct Figures {
    double open_ms = 0.0;
    std::vector<double> tab_ms;
    std::vector<double> keystroke_ms;
};

// A window with a plain tab and the History tab, as the main window has them, on a history of
// `count` entries.
std::optional<Figures> measure(int count) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("history.sqlite"));
    {
        HistoryDatabase db(QStringLiteral("fill"));
        db.open(path, QDateTime::currentDateTime());
        if (!db.add_all(entries(count))) {
            std::fprintf(stderr, "the history of %d entries could not be written\n", count);
            return std::nullopt;
        }
    }
    Figures figures;
    HistorySession session({path, SharedLanguage(Language::en), {}});
    const auto opening = BenchClock::now();
    session.open();
    if (!run_until([&] { return session.is_open(); }, OPEN_TIMEOUT_MS) ||
        session.model().rowCount() != count) {
        std::fprintf(stderr, "the history of %d entries did not open\n", count);
        return std::nullopt;
    }
    figures.open_ms = milliseconds_since(opening);

    QTabWidget tabs;
    auto* log = new QLabel(QStringLiteral("log"));
    auto* view = new HistoryView(session, Language::en);
    tabs.addTab(log, QStringLiteral("Log"));
    tabs.addTab(view, QStringLiteral("History"));
    tabs.resize(980, 400);
    tabs.show();
    settle(200);
    for (int repetition = 0; repetition <= REPETITIONS; ++repetition) {
        const double shown = ui_ms([&] { tabs.setCurrentWidget(view); });
        settle(50);
        if (repetition > 0)
            figures.tab_ms.push_back(shown);
        for (const char* filter : FILTERS) {
            const QString text = QString::fromUtf8(filter);
            for (qsizetype length = 1; length <= text.size(); ++length)
                figures.keystroke_ms.push_back(
                    ui_ms([&] { view->filter()->setText(text.left(length)); }));
            for (qsizetype length = text.size() - 1; length >= 0; --length)
                figures.keystroke_ms.push_back(
                    ui_ms([&] { view->filter()->setText(text.left(length)); }));
        }
        ui_ms([&] { tabs.setCurrentWidget(log); });
        settle(50);
    }
    return figures;
}

ResultRow goal_row(const std::string& measure, double first, double second, const std::string& goal,
                   bool pass) {
    ResultRow row = ratio_row(measure, std::to_string(LONG_HISTORY) + " entries", first,
                              std::to_string(SHORT_HISTORY) + " entries", second, "ms", 0.0);
    row.goal = goal;
    row.pass = pass;
    return row;
}

} // namespace

int main(int argc, char* argv[]) {
    TimedApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::optional<Figures> short_history = measure(SHORT_HISTORY);
    const std::optional<Figures> long_history = measure(LONG_HISTORY);
    if (!short_history || !long_history)
        return 1;
    const double tab = median(long_history->tab_ms);
    print_row(goal_row("9a. History tab shown (median)", tab, median(short_history->tab_ms),
                       "≤ " + fixed(TAB_GOAL_MS, 0) + " ms", tab <= TAB_GOAL_MS));
    const double slowest_tab =
        *std::max_element(long_history->tab_ms.begin(), long_history->tab_ms.end());
    print_row(
        goal_row("9a. History tab shown (slowest)", slowest_tab,
                 *std::max_element(short_history->tab_ms.begin(), short_history->tab_ms.end()),
                 "≤ " + fixed(TAB_GOAL_MS, 0) + " ms", slowest_tab <= TAB_GOAL_MS));
    const double keystroke = median(long_history->keystroke_ms);
    print_row(goal_row("9b. filter keystroke shown (median)", keystroke,
                       median(short_history->keystroke_ms),
                       "≤ " + fixed(KEYSTROKE_GOAL_MS, 0) + " ms", keystroke <= KEYSTROKE_GOAL_MS));
    const double slowest =
        *std::max_element(long_history->keystroke_ms.begin(), long_history->keystroke_ms.end());
    print_row(goal_row(
        "9b. filter keystroke shown (slowest)", slowest,
        *std::max_element(short_history->keystroke_ms.begin(), short_history->keystroke_ms.end()),
        "≤ " + fixed(KEYSTROKE_GOAL_MS, 0) + " ms", slowest <= KEYSTROKE_GOAL_MS));
    print_row(information(ratio_row("9c. database read on its thread", "100000 entries",
                                    long_history->open_ms, "1000 entries", short_history->open_ms,
                                    "ms", 0.0)));
    return 0;
}
