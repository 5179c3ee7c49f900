#pragma once

#include <atomic>
#include <chrono>
#include <optional>

#include <QString>
#include <QStringList>

#include "engine/engine_copy.h"
#include "i18n/language.h"

// The first engine release that runs a site's challenges in a JavaScript runtime, and so the
// first that takes "--js-runtimes"; older ones stop at the unknown option.
inline constexpr char JS_RUNTIMES_SINCE[] = "2025.11.12";
inline constexpr std::chrono::seconds JS_RUNTIME_PROBE_TIMEOUT{60};

// The engine's release as "--version" prints it first, a date such as "2026.08.19" (a nightly
// adds a fourth number); empty for any other text.
QString engine_release(const QString& output);

// Whether the engine release `release` takes "--js-runtimes".
bool engine_takes_js_runtimes(const QString& release);

// "deno 2.9.6" from the first line Deno prints for "--version"; empty for any other text.
QString runtime_version_name(const QString& output);

// The JavaScript runtime in the tools folder, which the engine is handed explicitly, so that
// none found elsewhere on the system takes its place. Whether the engine can take it is learnt
// once per start, on a worker, from the engine's version; until then, and for an engine that
// cannot, it is not handed. Shared by the UI thread and the workers.
class JavaScriptRuntime final {
public:
    // `tools_dir`: the folder the runtime lies in, as "deno" ("deno.exe" on Windows).
    explicit JavaScriptRuntime(const QString& tools_dir);

    const QString& program() const { return program_; }

    // "--js-runtimes" and "deno:<path>" when the engine takes them and the runtime is in
    // tools/; nothing otherwise. Any thread.
    QStringList engine_args() const;

    // Runs the engine's "--version" as `version_run` starts it and then the runtime's, learns
    // whether the engine takes the runtime, and returns the log line that names the runtime it
    // uses, or says that there is none and what to do; nothing when the engine's release
    // cannot be read, whose runs then fail with errors of their own. Waits for both: worker
    // threads only.
    std::optional<QString> learn(const EngineLaunch& version_run, Language language,
                                 std::chrono::milliseconds timeout = JS_RUNTIME_PROBE_TIMEOUT);

private:
    const QString program_;
    std::atomic<bool> engine_takes_{false};
};
