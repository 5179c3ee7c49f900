#pragma once

#include <QDir>
#include <QTemporaryDir>

// Points the process's temporary folder at a fresh folder of its own, so that a
// test can count exactly the preview folders it left behind.
class PrivateTemp final {
public:
    PrivateTemp()
        : previous_(qgetenv("TMPDIR")) {
        qputenv("TMPDIR", dir_.path().toUtf8());
    }
    ~PrivateTemp() {
        if (previous_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previous_);
    }
    PrivateTemp(const PrivateTemp&) = delete;
    PrivateTemp& operator=(const PrivateTemp&) = delete;

    QStringList preview_folders() const {
        return QDir(dir_.path()).entryList({QStringLiteral("tavrin_preview_*")}, QDir::Dirs);
    }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};
