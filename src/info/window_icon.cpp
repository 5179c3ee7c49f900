#include "info/window_icon.h"

#include <QFile>
#include <QIcon>
#include <QWidget>

void apply_icon_file(QWidget* window, const QString& icon_path) {
    if (!QFile::exists(icon_path))
        return;
    const QIcon icon(icon_path);
    if (!icon.isNull())
        window->setWindowIcon(icon);
}
