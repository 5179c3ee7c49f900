// App's entry points of the engine: the tool check with its box, the common arguments and the
// explanation of failures in the current choices, and the daily self-update.
#include <QMessageBox>

#include "app/app.h"
#include "base/worker_thread.h"
#include "engine/engine_self_update.h"
#include "engine/friendly_error.h"
#include "engine/javascript_runtime.h"
#include "engine/tool_set.h"

bool App::_validate_tools() {
    const QStringList missing = missing_tools(paths);
    if (missing.isEmpty())
        return true;
    const MessageText message = missing_tools_message(lang.load(), missing);
    QMessageBox::critical(this, message.title, message.text);
    return false;
}

QStringList App::_cookie_args() const {
    return cookie_args(cookie_var.get(), lang.load());
}

// The network options come last, after the arguments every run begins with.
QStringList App::_common_ytdlp_args() const {
    return common_ytdlp_args(paths, _cookie_args(), javascript_runtime->engine_args())
           << network_arguments(network_options);
}

QString App::_friendly_error(const QString& text) const {
    return friendly_error(text, lang.load(), proxy_host_port(network_options));
}

// "-U" runs the file itself, so that the engine sees its single-file form and replaces it;
// the copy of the file as it then is is made afterwards, also at every start. The engine's
// version, read once "-U" is done, decides whether it is handed the JavaScript runtime, so the
// rows left waiting by the last run start only then: started before, they would run without
// it, or run the file while "-U" replaces it. The release server is asked through the proxy
// like every other address; the limit and the connections for pieces have nothing to do there.
void App::_update_ytdlp_worker() {
    start_worker([paths = paths, queue = q, engine = engine_copy, runtime = javascript_runtime,
                  language = lang, network = proxy_arguments(network_options)] {
        if (std::optional<QString> line = run_engine_self_update(
                paths, QDateTime::currentDateTime(), ENGINE_UPDATE_TIMEOUT, network))
            queue->post({LOG_KIND, *line});
        if (std::optional<QString> line = runtime->learn(
                engine->launch(engine_program(paths.YT_DLP) << QStringLiteral("--version")),
                language.load()))
            queue->post({LOG_KIND, *line});
        queue->post({ENGINE_READY_KIND, {}});
        engine->prepare();
    });
}
