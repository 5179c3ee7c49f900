#pragma once

#include <nlohmann/json.hpp>

#include <QPlainTextEdit>

#include "support/app_fixture.h"
#include "support/files.h"
#include "support/testbench.h"

// Prepares a scratch application directory for the real engine and ffmpeg against the
// test bench: the plugin on PYTHONPATH, the tools linked to the system's, a start-up that
// stays off the network, and settings without browser cookies (this machine has no
// browser whose cookies the engine could read), saving into `destination` when given.
inline bool prepare_real_engine(const ScratchAppDir& dir, const QString& destination = {}) {
    use_testbench_plugin();
    if (!link_real_tools(dir.path()))
        return false;
    keep_startup_offline(dir);
    nlohmann::ordered_json settings{{"cookie_browser", "None"}};
    if (!destination.isEmpty())
        settings["destination"] = destination.toStdString();
    write_file(dir.file(QStringLiteral("settings.json")),
               QByteArray::fromStdString(settings.dump()));
    return true;
}

// The start-up worker logs the JavaScript runtime the engine uses once it has read the engine's
// release; a test that reads the log's end waits for that line first.
inline bool wait_for_runtime_line(const App& app) {
    return wait_until(
        [&] { return app.log->toPlainText().contains(QStringLiteral("[JavaScript] ")); }, 60000);
}
