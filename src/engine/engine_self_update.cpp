#include "engine/engine_self_update.h"

#include <charconv>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>

#include "engine/child_process.h"
#include "engine/line_splitter.h"
#include "engine/tool_set.h"
#include "persistence/file_io.h"

namespace {

const QString PREFIX = QStringLiteral("[yt-dlp auto-update] ");

// Seconds since the epoch with a fraction, in the shortest form that reads back
// to the same double.
QByteArray stamp_content(const QDateTime& now) {
    const double seconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
    QByteArray text(buffer, result.ptr - buffer);
    if (!text.contains('.') && !text.contains('e'))
        text += ".0";
    return text;
}

bool stamp_is_fresh(const QString& stamp, const QDateTime& now) {
    const QFileInfo info(stamp);
    if (!info.exists())
        return false;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid())
        throw std::runtime_error("cannot read the time of " + stamp.toStdString());
    return modified.msecsTo(now) < ENGINE_UPDATE_INTERVAL_SECONDS * 1000;
}

// The stamp's folder is made first: in the installed layout it is the user's own,
// which need not exist yet.
void write_stamp(const QString& stamp, const QDateTime& now) {
    QDir().mkpath(QFileInfo(stamp).absolutePath());
    const FileReplaced written = replace_file(stamp, stamp_content(now));
    if (!written)
        throw std::runtime_error(written.failure.toStdString());
}

} // namespace

std::optional<QString> run_engine_self_update(const AppPaths& paths, const QDateTime& now,
                                              std::chrono::milliseconds timeout,
                                              const QStringList& network_arguments) {
    try {
        if (stamp_is_fresh(paths.engine_update_stamp, now))
            return std::nullopt;
        write_stamp(paths.engine_update_stamp, now);
        ChildProcess engine(engine_program(paths.YT_DLP)
                                << QStringLiteral("-U") << network_arguments,
                            ChildProcess::Channels::merged);
        engine.start();
        const ChildExit exit = engine.wait(timeout);
        if (exit.timed_out)
            throw std::runtime_error(QStringLiteral("the engine did not finish within %1 seconds")
                                         .arg(static_cast<double>(timeout.count()) / 1000.0)
                                         .toStdString());
        const QString report = decode_output(exit.standard_output).trimmed();
        if (report.isEmpty())
            return std::nullopt;
        return PREFIX + QString(report).replace(u'\n', QStringLiteral(" | "));
    } catch (const std::exception& failure) {
        return PREFIX + QStringLiteral("Update check failed: ") + QString::fromUtf8(failure.what());
    }
}
