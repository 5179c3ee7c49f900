#include "platform/folder_view.h"

#ifdef _WIN32
#include "platform/windows_calls.h"
#else
#include <QDesktopServices>
#include <QUrl>
#endif

void show_folder(const QString& path) {
#ifdef _WIN32
    windows_shell_open(reinterpret_cast<const wchar_t*>(path.utf16()));
#else
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}
