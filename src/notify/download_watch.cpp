/*
 * Counts the ends of rows into `account_` and tells the desktop of them. A start or an end arms
 * `settle_`, and `_settle` then compares the scheduler's running rows with `busy_` to find where a
 * stretch begins or is over. Single notices go out at once from `_on_ended`, the account only from
 * `_settle`.
 */
#include "notify/download_watch.h"

DownloadWatch::DownloadWatch(const DownloadListModel& model, DownloadScheduler& scheduler,
                             SharedLanguage lang, std::function<bool()> window_active,
                             QObject* parent)
    : QObject(parent)
    , model_(model)
    , scheduler_(scheduler)
    , lang_(std::move(lang))
    , window_active_(std::move(window_active)) {
    settle_.setSingleShot(true);
    // With no interval the timeout waits for the event loop, and several starts before it make a
    // single `_settle`.
    settle_.setInterval(0);
    connect(&settle_, &QTimer::timeout, this, &DownloadWatch::_settle);
    connect(&scheduler_, &DownloadScheduler::row_started, &settle_, qOverload<>(&QTimer::start));
    connect(&scheduler_, &DownloadScheduler::row_ended, this, &DownloadWatch::_on_ended);
}

void DownloadWatch::_on_ended(quint64 id) {
    settle_.start();
    const DownloadRow* row = model_.find(id);
    if (!row)
        return;
    switch (row->state) {
    case RowState::saved:
        ++account_.saved;
        break;
    case RowState::failed:
        ++account_.failed;
        break;
    case RowState::skipped:
        ++account_.skipped;
        break;
    // Whatever other state an ended row has counts as cancelled, so that `ended()` covers each row
    // found.
    default:
        ++account_.cancelled;
        break;
    }
    const bool told =
        row->group == 0 && (row->state == RowState::saved || row->state == RowState::failed);
    if (!told || window_active_())
        return;
    const Language language = lang_.load();
    emit notice(row->state == RowState::saved ? saved_notice(language, row->title)
                                              : failed_notice(language, row->title, row->error));
}

// An end while nothing ran (a waiting row cancelled) belongs to no stretch.
void DownloadWatch::_settle() {
    const bool busy = scheduler_.running() > 0;
    const bool changed = busy != busy_;
    busy_ = busy;
    if (!busy) {
        const BatchAccount account = account_;
        // `busy_` and the account are renewed before the signals, so that a receiver asking
        // `busy()` or `progress_text()` already gets the idle state.
        account_ = {};
        if (changed && account.ended() > 1 && !window_active_())
            emit notice(account_notice(lang_.load(), account));
    }
    if (changed)
        emit busy_changed(busy);
}

// The rows that wait or run, with those ended since the stretch began, make its whole.
QString DownloadWatch::progress_text() const {
    // An ended row counts as 100 whatever its outcome, a waiting one as 0. Two ended, one running
    // at 50 and one waiting give 250 over 4 rows, so 62.5 percent.
    int total = account_.ended();
    double sum = 100.0 * total;
    for (const DownloadRow& row : model_.rows()) {
        if (row.state == RowState::running)
            sum += row.progress ? row.progress->percent : 0.0;
        if (row.state == RowState::running || row.state == RowState::queued)
            ++total;
    }
    return progress_tooltip(lang_.load(), account_.ended(), total, total > 0 ? sum / total : 0.0);
}
