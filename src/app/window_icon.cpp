#include "app/window_icon.h"

#include <QFile>
#include <QWidget>

QIcon icon_from_file(const QString& icon_path) {
    if (!QFile::exists(icon_path))
        return {};
    return QIcon(icon_path);
}

void apply_icon_file(QWidget* window, const QString& icon_path) {
    const QIcon icon = icon_from_file(icon_path);
    if (!icon.isNull())
        window->setWindowIcon(icon);
}
