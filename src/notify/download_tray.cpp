/*
 * Builds the tray menu in the language given and turns its first entry and clicks on the icon into
 * one signal, `show_window`; the stop and quit actions are for the owner to connect.
 */
#include "notify/download_tray.h"

#include "notify/notify_texts.h"

DownloadTray::DownloadTray(const QIcon& icon, Language language, QObject* parent)
    : QObject(parent)
    , icon_(icon) {
    show_action = menu_.addAction(show_window_text(language));
    stop_action = menu_.addAction(stop_all_text(language));
    menu_.addSeparator();
    quit_action = menu_.addAction(quit_text(language));
    icon_.setContextMenu(&menu_);
    connect(show_action, &QAction::triggered, this, &DownloadTray::show_window);
    connect(&icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Other reasons, such as the right click that opens the menu, leave the window
                // alone.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    emit show_window();
            });
}
