#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <optional>
#include <stdexcept>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>

#include "engine/line_splitter.h"
#include "platform/process_tree.h"

// A child that could not be started; what() is the system's description.
class ChildStartError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ChildExit {
    int exit_code = -1;
    bool timed_out = false;
    bool stopped = false;
    QByteArray standard_output;
    QByteArray standard_error;
};

// What a child is started with: its arguments, and variables set in its environment.
struct ChildCommand {
    QStringList arguments;
    QList<std::pair<QString, QString>> environment;
};

// Every user of the machine can read a process's arguments, but only its own user its
// environment: an engine's "--proxy" address that carries a password is handed to it as the
// proxy variables instead, which the engine reads when it is given no "--proxy".
ChildCommand child_command(const QStringList& arguments);

// The PATH of a child led by `folder`: that folder, then the inherited PATH (where the
// system searches when it is unset).
QString child_search_path(const QString& folder);

// One child process, run from an argument list without any command interpreter.
// The tools folder leads the child's PATH, so that a helper put there (a JavaScript
// runtime the engine looks up by name) is found before any other: by default the
// program's own folder, since every child the app starts lies in tools/, or the
// folder given when the program is an interpreter running a tool.
// It belongs to the worker thread that makes it: only request_stop may be called
// from another thread, and the owner acts on it within about 100 ms.
class ChildProcess final {
public:
    enum class Channels { separate, merged };
    // Whether the child ends with the app: the engine's runs write as they go and end when the
    // app is gone; a child that writes only at its end is killed with it.
    enum class Lifetime { own, app };

    // arguments[0] is the program's full path; `path_folder` leads PATH when not empty.
    ChildProcess(const QStringList& arguments, Channels channels,
                 const QString& path_folder = QString(), Lifetime lifetime = Lifetime::own);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Throws ChildStartError.
    void start();

    // The next line of output while the child runs; nothing once the output has
    // ended or a stop was requested (the child is then ended with its descendants).
    std::optional<QString> next_line();

    // Waits for the child to exit, at most `timeout` (the child is then killed and
    // reaped), and returns what it wrote that was not read as lines.
    ChildExit wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    void request_stop() { stop_requested_ = true; }
    // Whether the owner has seen the child exit; any thread.
    bool has_ended() const { return ended_; }

private:
    bool _end_if_stop_requested();

    QStringList arguments_;
    QProcess process_;
    ProcessTree tree_;
    LineSplitter splitter_;
    std::deque<QString> lines_;
    bool output_ended_ = false;
    bool stopped_ = false;
    std::atomic<bool> stop_requested_{false};
    std::atomic<bool> ended_{false};
};
