#include "support/engine_alone.h"

#include <cstdio>

#include "support/measure.h"

double engine_alone_ms(const EngineLaunch& launch, QProcess::ProcessChannelMode channels) {
    const QStringList& command = launch.arguments;
    QProcess engine;
    engine.setProcessChannelMode(channels);
    const auto start = BenchClock::now();
    engine.start(command.front(), command.mid(1));
    engine.waitForFinished(-1);
    engine.readAll();
    const double elapsed = milliseconds_since(start);
    if (engine.exitStatus() != QProcess::NormalExit || engine.exitCode() != 0)
        std::fprintf(stderr, "the engine alone failed: %s\n", engine.readAllStandardError().data());
    return elapsed;
}
