#pragma once

#include <QDir>
#include <QList>
#include <QString>

#include "support/files.h"

// Processes, zombies aside, whose command line names `text` (a scratch folder unique to a
// test, so that no other test's processes are counted).
inline QList<qint64> processes_naming(const QString& text) {
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QByteArray command = read_file(QStringLiteral("/proc/%1/cmdline").arg(pid));
        command.replace('\0', ' ');
        const QByteArray stat = read_file(QStringLiteral("/proc/%1/stat").arg(pid));
        const bool zombie = stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
        if (!zombie && command.contains(text.toUtf8()))
            found << pid;
    }
    return found;
}
