#include "support/script_server.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

ScriptServer::ScriptServer(const QString& name, const QString& script, const QStringList& arguments,
                           int start_timeout_ms) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        error_ = QStringLiteral("python3 is not on PATH");
        return;
    }
    // The server's own problems (an ffmpeg failure) go straight to the test's output.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(python, QStringList{QStringLiteral("-B"), script} + arguments);
    if (!process_.waitForStarted()) {
        error_ = name + QStringLiteral(" did not start: ") + process_.errorString();
        return;
    }
    const QDeadlineTimer deadline(start_timeout_ms);
    while (!process_.canReadLine() && process_.state() == QProcess::Running &&
           !deadline.hasExpired())
        process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    if (!process_.canReadLine()) {
        error_ = process_.state() == QProcess::Running
                     ? name + QStringLiteral(" did not report its port in time")
                     : name + QStringLiteral(" exited with code %1 before reporting its port")
                                  .arg(process_.exitCode());
        return;
    }
    const QByteArray line = process_.readLine().trimmed();
    bool number = false;
    const int port = line.startsWith("PORT ") ? line.mid(5).toInt(&number) : 0;
    if (!number || port <= 0 || port > 65535) {
        error_ = name + QStringLiteral(" printed an unexpected line: ") + QString::fromUtf8(line);
        return;
    }
    port_ = port;
}

ScriptServer::~ScriptServer() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished();
}
