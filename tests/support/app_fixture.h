#pragma once

#include <memory>

#include <QDir>
#include <QFile>
#include <QTest>

#include "analysis/analysis_session.h"
#include "analysis/format_list.h"
#include "app/app.h"
#include "support/scratch_app_dir.h"

// Gives a scratch directory without a tools folder silent stand-ins for the
// tools, so that the start-up check passes and no box waits for an answer.
inline void ensure_tools(const ScratchAppDir& dir) {
    const AppPaths paths(dir.path());
    if (QDir(paths.TOOLS_DIR).exists())
        return;
    QDir().mkpath(paths.TOOLS_DIR);
    for (const QString& tool : {paths.YT_DLP, paths.FFMPEG, paths.FFPROBE}) {
        QFile file(tool);
        if (file.open(QIODevice::WriteOnly))
            file.write("#!/bin/sh\n");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// Keeps the start-up tasks off the network: the engine's self-update counts as
// done today and the release check does not run by itself.
inline void keep_startup_offline(const ScratchAppDir& dir) {
    const AppPaths paths(dir.path());
    QFile stamp(paths.engine_update_stamp);
    if (stamp.open(QIODevice::WriteOnly))
        stamp.write("0.0");
    QFile config(paths.app_config_path);
    if (config.open(QIODevice::WriteOnly))
        config.write(R"({"auto_check_updates": false})");
}

// Builds App in a scratch application directory with a chosen locale.
inline std::unique_ptr<App> make_app(const ScratchAppDir& dir, const char* locale = "en_US") {
    ensure_tools(dir);
    return std::make_unique<App>(AppSetup{dir.path(), QString::fromLatin1(locale)});
}

// Runs the event loop until `predicate` holds or `ms` milliseconds pass.
template <typename Predicate> bool wait_until(Predicate predicate, int ms = 5000) {
    return QTest::qWaitFor(predicate, ms);
}
