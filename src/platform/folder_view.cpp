#include "platform/folder_view.h"

#include <QDesktopServices>
#include <QUrl>

// On Windows, Qt hands the folder to the shell's default action on it, its folder view.
void show_folder(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
