#pragma once

#include <memory>

#include <QDir>
#include <QFile>
#include <QTest>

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

// Builds App in a scratch application directory with a chosen locale.
inline std::unique_ptr<App> make_app(const ScratchAppDir& dir, const char* locale = "en_US") {
    ensure_tools(dir);
    return std::make_unique<App>(AppSetup{dir.path(), QString::fromLatin1(locale)});
}

// Runs the event loop until `predicate` holds or `ms` milliseconds pass.
template <typename Predicate> bool wait_until(Predicate predicate, int ms = 5000) {
    return QTest::qWaitFor(predicate, ms);
}
