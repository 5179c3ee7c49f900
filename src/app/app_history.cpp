// App's entry points of the history: what the downloads save is recorded, and Download again
// hands the address to the link field, which analyses it.
#include <QDateTime>
#include <QLineEdit>
#include <QTabWidget>

#include "app/app.h"
#include "download/download_session.h"
#include "history/history_session.h"
#include "history/history_view.h"

void App::_connect_history() {
    connect(downloads, &DownloadSession::row_saved, history, [this](const DownloadRow& row) {
        history->record(history_entry_for(row, QDateTime::currentMSecsSinceEpoch()));
    });
    connect(history, &HistorySession::log, this, &App::_log);
    // The database is read when the history is first looked at (or a file first saved): a
    // start that needs neither keeps its time and memory.
    connect(log_tabs, &QTabWidget::currentChanged, history, [this] {
        if (log_tabs->currentWidget() == history_view)
            history->open();
    });
    connect(history_view, &HistoryView::download_again, this, [this](const QString& url) {
        url_var.set(url);
        _analyze_now();
        url_entry->setFocus(Qt::OtherFocusReason);
    });
}
