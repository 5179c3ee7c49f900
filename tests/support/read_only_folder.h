#pragma once

#ifndef _WIN32
#include <unistd.h>
#endif

#include <QFile>
#include <QProcess>
#include <QString>

// Makes a folder refuse new files for the life of the object. Permissions do
// not stop root, so root marks the folder immutable instead. On Windows a folder's
// read-only flag stops nothing, so there it stays inactive and its tests skip.
class ReadOnlyFolder final {
public:
    explicit ReadOnlyFolder(QString path)
        : path_(std::move(path)) {
#ifndef _WIN32
        if (geteuid() != 0)
            active_ = QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner);
        else
            active_ =
                QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path_}) == 0;
#endif
    }
    ~ReadOnlyFolder() {
#ifndef _WIN32
        if (!active_)
            return;
        if (geteuid() != 0)
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path_});
#endif
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool active() const {
        return active_;
    }

private:
    QString path_;
    bool active_ = false;
};
