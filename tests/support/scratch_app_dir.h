#pragma once

#include <QDir>
#include <QTemporaryDir>

#include "support/qt_printers.h"

// A throw-away application directory for one test: App reads and writes its
// settings and looks for its tools there.
class ScratchAppDir final {
public:
    ScratchAppDir() { dir_.setAutoRemove(true); }
    // On the file system of `parent` rather than in the temporary folder.
    explicit ScratchAppDir(const QString& parent)
        : dir_(QDir(parent).filePath(QStringLiteral("app-XXXXXX"))) {}
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};
