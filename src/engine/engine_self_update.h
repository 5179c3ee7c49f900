#pragma once

#include <chrono>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "base/paths.h"
#include "base/worker_message.h"

// The engine's self-update and version check at start are done: the rows left waiting may
// start. No payload.
inline constexpr char ENGINE_READY_KIND[] = "engine_ready";

inline constexpr qint64 ENGINE_UPDATE_INTERVAL_SECONDS = 86400;
inline constexpr std::chrono::seconds ENGINE_UPDATE_TIMEOUT{120};

// Lets the engine replace itself ("-U") at most once a day, counted from the
// stamp file's modification time, which is renewed before the engine runs so
// that a failed attempt counts too. Returns the one log line of the attempt, or
// nothing when the stamp is fresh or the engine said nothing. `network_arguments` (the proxy's)
// follow "-U".
std::optional<QString>
run_engine_self_update(const AppPaths& paths, const QDateTime& now,
                       std::chrono::milliseconds timeout = ENGINE_UPDATE_TIMEOUT,
                       const QStringList& network_arguments = {});
