#pragma once

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include "support/files.h"
#include "support/script_server.h"
#include "support/testbench.h"

// tests/testbench/test_proxy.py for the life of the object: a forwarding HTTP proxy on
// 127.0.0.1 that records what it lets through, asking for `user` and `password` when given.
class TestProxy final {
public:
    explicit TestProxy(const QString& user = {}, const QString& password = {})
        : server_(QStringLiteral("test proxy"),
                  QDir(testbench_dir()).filePath(QStringLiteral("test_proxy.py")),
                  arguments(record_file(), user, password), 30000) {}

    bool running() const { return server_.running(); }
    QString error() const { return server_.error(); }
    int port() const { return server_.port(); }

    // "<method> <target>" of each request let through, in order.
    QStringList requests() const {
        return QString::fromUtf8(read_file(record_file())).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString record_file() const { return folder_.filePath(QStringLiteral("requests.txt")); }

    static QStringList arguments(const QString& record, const QString& user,
                                 const QString& password) {
        QStringList list{QStringLiteral("--record"), record};
        if (!user.isEmpty())
            list << QStringLiteral("--user") << user << QStringLiteral("--password") << password;
        return list;
    }

    // Made before the server, which writes into it.
    QTemporaryDir folder_;
    ScriptServer server_;
};
