#include <exception>
#include <unordered_map>

#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

#include "app/app.h"
#include "i18n/text_pair.h"

namespace {

using Handler = void (App::*)(const WorkerMessage&);

constexpr TextPair UPDATE_CHECK_TITLE{"更新確認", "Update Check"};

} // namespace

// A handler's modal box holds the drain inside that handler: the next drain is
// armed only once this one has taken every waiting message.
void App::_poll_queue() {
    const auto rearm = qScopeGuard([this] { QTimer::singleShot(100, this, &App::_poll_queue); });
    while (std::optional<WorkerMessage> message = q->try_take()) {
        try {
            _dispatch(*message);
        } catch (const std::exception& error) {
            _log(QStringLiteral("[Internal error] ") + QString::fromUtf8(error.what()));
        }
    }
}

void App::_dispatch(const WorkerMessage& message) {
    static const std::unordered_map<std::string, Handler> table{
        {"log", &App::_handle_log},
        {"progress", &App::_handle_progress},
        {"status", &App::_handle_status},
        {"analysis", &App::_handle_analysis},
        {"analysis_error", &App::_handle_analysis_error},
        {"thumbnail", &App::_handle_thumbnail},
        {"thumbnail_error", &App::_handle_thumbnail_error},
        {"done", &App::_handle_done},
        {"update_info", &App::_handle_update_info},
        {"update_available", &App::_handle_update_available},
    };
    const auto found = table.find(message.kind);
    if (found != table.end())
        (this->*(found->second))(message);
}

void App::_handle_log(const WorkerMessage& message) {
    if (const auto* line = message.payload_as<QString>())
        _log(*line);
}

void App::_handle_update_info(const WorkerMessage& message) {
    if (const auto* text = message.payload_as<QString>())
        QMessageBox::information(this, in_language(lang.load(), UPDATE_CHECK_TITLE), *text);
}
