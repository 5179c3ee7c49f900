#include "engine/child_process.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QUrl>

namespace {

constexpr int POLL_MS = 100;

#ifndef _WIN32
// What the system searches when PATH is unset; "/usr/bin/env python3" still needs it.
constexpr QLatin1StringView DEFAULT_SEARCH_PATH{"/bin:/usr/bin"};
#endif

// The inherited environment with `folder` put first on PATH, and `command`'s variables.
QProcessEnvironment child_environment(const QString& folder, const ChildCommand& command) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), child_search_path(folder));
    if (!command.environment.isEmpty())
        // "--proxy" sends every address through the proxy: so do the variables alone.
        for (const QString& name : {QStringLiteral("no_proxy"), QStringLiteral("NO_PROXY")})
            environment.remove(name);
    for (const auto& [name, value] : command.environment)
        environment.insert(name, value);
    return environment;
}

} // namespace

ChildCommand child_command(const QStringList& arguments) {
    ChildCommand command{arguments, {}};
    // Options stand before "--"; what follows it is the address to download.
    const qsizetype option = arguments.indexOf(QStringLiteral("--proxy"));
    const qsizetype addresses = arguments.indexOf(QStringLiteral("--"));
    if (option < 1 || option + 1 >= arguments.size() || (addresses >= 0 && option > addresses))
        return command;
    const QString& address = arguments[option + 1];
    if (QUrl(address).password().isEmpty())
        return command;
    command.arguments.remove(option, 2);
    command.environment = {{QStringLiteral("http_proxy"), address},
                           {QStringLiteral("https_proxy"), address}};
    return command;
}

QString child_search_path(const QString& folder) {
    QString search = qEnvironmentVariable("PATH");
#ifndef _WIN32
    if (search.isEmpty())
        search = DEFAULT_SEARCH_PATH;
#endif
    const QString native = QDir::toNativeSeparators(folder);
    return search.isEmpty() ? native : native + QDir::listSeparator() + search;
}

ChildProcess::ChildProcess(const QStringList& arguments, Channels channels,
                           const QString& path_folder, Lifetime lifetime) {
    const ChildCommand command = child_command(arguments);
    arguments_ = command.arguments;
    process_.setProcessChannelMode(channels == Channels::merged ? QProcess::MergedChannels
                                                                : QProcess::SeparateChannels);
    // The child inherits the working folder and the environment, PATH led by the tools
    // folder; it gets no input: its standard input is the null device, never the app's own.
    if (!path_folder.isEmpty())
        process_.setProcessEnvironment(child_environment(path_folder, command));
    else if (!arguments.isEmpty())
        process_.setProcessEnvironment(
            child_environment(QFileInfo(arguments.front()).absolutePath(), command));
    process_.setStandardInputFile(QProcess::nullDevice());
    tree_.prepare(process_, lifetime == Lifetime::app);
}

// A child still running here belongs to a worker that gave up on it by failing;
// a closing window ends the process without running this at all.
ChildProcess::~ChildProcess() {
    tree_.kill(process_);
    process_.waitForFinished(-1);
}

void ChildProcess::start() {
    if (arguments_.isEmpty())
        throw ChildStartError("no program to run");
    process_.start(arguments_.front(), arguments_.mid(1), QIODevice::ReadOnly);
    if (!process_.waitForStarted(-1))
        throw ChildStartError(process_.errorString().toStdString());
    tree_.adopt(process_);
}

bool ChildProcess::_end_if_stop_requested() {
    if (!stop_requested_ || stopped_)
        return stopped_;
    stopped_ = true;
    tree_.kill(process_);
    process_.waitForFinished(-1);
    return true;
}

std::optional<QString> ChildProcess::next_line() {
    while (lines_.empty()) {
        if (output_ended_ || _end_if_stop_requested())
            return std::nullopt;
        const bool running = process_.state() != QProcess::NotRunning;
        if (running)
            process_.waitForReadyRead(POLL_MS);
        for (QString& line : splitter_.feed(process_.readAllStandardOutput()))
            lines_.push_back(std::move(line));
        if (!running && process_.bytesAvailable() == 0) {
            ended_ = true;
            if (std::optional<QString> last = splitter_.finish())
                lines_.push_back(std::move(*last));
            output_ended_ = true;
        }
    }
    QString line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

ChildExit ChildProcess::wait(std::optional<std::chrono::milliseconds> timeout) {
    ChildExit result;
    const auto deadline =
        timeout ? std::optional(std::chrono::steady_clock::now() + *timeout) : std::nullopt;
    while (process_.state() != QProcess::NotRunning) {
        if (_end_if_stop_requested())
            break;
        if (deadline && std::chrono::steady_clock::now() >= *deadline) {
            result.timed_out = true;
            tree_.kill(process_);
            process_.waitForFinished(-1);
            break;
        }
        process_.waitForFinished(POLL_MS);
    }
    ended_ = true;
    result.stopped = stopped_;
    result.standard_output = process_.readAllStandardOutput();
    if (process_.processChannelMode() == QProcess::SeparateChannels)
        result.standard_error = process_.readAllStandardError();
    result.exit_code = process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    return result;
}
