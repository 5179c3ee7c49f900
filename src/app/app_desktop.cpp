// App's entry points of what the downloads show outside the window: the tray icon's menu and
// the close that keeps the app in the tray.
#include <QApplication>

#include "app/app.h"
#include "notify/download_desktop.h"

// Quit closes the window hidden in the tray as well, and ends the app once it has.
void App::_connect_desktop() {
    desktop = new DownloadDesktop(*downloads, this, lang, {}, this);
    connect(desktop, &DownloadDesktop::quit_requested, this, [this] {
        quitting_ = true;
        close();
        QApplication::quit();
    });
}
