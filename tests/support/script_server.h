#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A Python server of the tests' own, run with python3 for the life of the object. The script
// listens on 127.0.0.1 and prints "PORT <n>" once it does; the constructor waits for that
// line, at most `start_timeout_ms`. `name` names the server in error texts.
class ScriptServer final {
public:
    ScriptServer(const QString& name, const QString& script, const QStringList& arguments,
                 int start_timeout_ms);
    ~ScriptServer();
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;

    bool running() const { return port_ != 0 && process_.state() == QProcess::Running; }
    QString error() const { return error_; }
    int port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
    QString error_;
};
