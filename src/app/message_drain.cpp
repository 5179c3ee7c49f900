#include <chrono>
#include <exception>
#include <unordered_map>

#include <QMessageBox>
#include <QScopeGuard>
#include <QStringList>
#include <QTimer>

#include "analysis/analysis_messages.h"
#include "analysis/analysis_session.h"
#include "app/app.h"
#include "app/box_beside_list.h"
#include "download/download_run.h"
#include "engine/engine_self_update.h"
#include "i18n/text_pair.h"
#include "links/link_batch.h"
#include "updates/update_messages.h"

namespace {

using Handler = void (App::*)(const WorkerMessage&);

constexpr TextPair UPDATE_CHECK_TITLE{"更新確認", "Update Check"};

constexpr auto DRAIN_BUDGET = std::chrono::milliseconds(40);
constexpr qsizetype LOG_BATCH = 2000;

// Progress and status messages touch no log line, so the lines before them may
// join the lines after them in one batch without any change a user could see.
bool leaves_log_alone(const WorkerMessage& message) {
    return message.kind == ROW_PROGRESS_KIND || message.kind == ROW_PHASE_KIND;
}

} // namespace

// A handler's modal box holds the drain inside that handler: the next drain is
// armed only once this one has returned. A drain stops after about DRAIN_BUDGET
// of work and the rest waits for the next one, 100 ms later as always: a burst
// is shown in slices, the window keeps answering, and while an engine floods
// its output the UI thread leaves most of the processor to the worker reading
// it, so the engine is not kept waiting on a full pipe. Log lines go into the
// panel in batches, one edit and one scroll for each instead of one per line.
// While the download list has rows to run, a handler's box opens after the
// drain instead (show_box_beside_list), so that the list goes on.
void App::_poll_queue() {
    const auto started = std::chrono::steady_clock::now();
    QStringList lines;
    const auto append_lines = [this, &lines] {
        if (!lines.isEmpty())
            _log(lines.join(u'\n'));
        lines.clear();
    };
    const auto rearm = qScopeGuard([this, &append_lines] {
        append_lines();
        QTimer::singleShot(100, this, &App::_poll_queue);
    });
    while (std::optional<WorkerMessage> message = q->try_take()) {
        if (const QString* line =
                message->kind == LOG_KIND ? message->payload_as<QString>() : nullptr) {
            lines << *line;
            if (lines.size() >= LOG_BATCH)
                append_lines();
        } else {
            if (!leaves_log_alone(*message))
                append_lines();
            try {
                _dispatch(*message);
            } catch (const std::exception& error) {
                append_lines();
                _log(QStringLiteral("[Internal error] ") + QString::fromUtf8(error.what()));
            }
        }
        if (std::chrono::steady_clock::now() - started >= DRAIN_BUDGET)
            break;
    }
}

void App::_dispatch(const WorkerMessage& message) {
    static const std::unordered_map<std::string, Handler> table{
        {LOG_KIND, &App::_handle_log},
        {ANALYSIS_KIND, &App::_handle_analysis},
        {ANALYSIS_ERROR_KIND, &App::_handle_analysis},
        {PLAYLIST_KIND, &App::_handle_analysis},
        {THUMBNAIL_KIND, &App::_handle_analysis},
        {THUMBNAIL_ERROR_KIND, &App::_handle_analysis},
        {ROW_PROGRESS_KIND, &App::_handle_download},
        {ROW_PHASE_KIND, &App::_handle_download},
        {ROW_DONE_KIND, &App::_handle_download},
        {LINK_ANSWER_KIND, &App::_handle_links},
        {UPDATE_INFO_KIND, &App::_handle_update_info},
        {ENGINE_READY_KIND, &App::_handle_engine_ready},
        {UPDATE_AVAILABLE_KIND, &App::_handle_update_available},
    };
    const auto found = table.find(message.kind);
    if (found != table.end())
        (this->*(found->second))(message);
}

void App::_handle_log(const WorkerMessage& message) {
    if (const auto* line = message.payload_as<QString>())
        _log(*line);
}

void App::_handle_analysis(const WorkerMessage& message) {
    analysis->handle(message);
}

void App::_handle_update_info(const WorkerMessage& message) {
    const auto* text = message.payload_as<QString>();
    if (!text)
        return;
    show_box_beside_list(this, *downloads, [this, text = *text] {
        // The text may carry the server's own words: never read it as markup.
        QMessageBox box(QMessageBox::Information, in_language(lang.load(), UPDATE_CHECK_TITLE),
                        text, QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
}
