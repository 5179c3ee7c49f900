#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>

#include "i18n/language.h"

class QAction;

// The tray icon of the downloads with its menu: Show Window, Stop All and Quit. A click on
// the icon itself shows the window too. Where the desktop has no tray, it is never seen.
class DownloadTray final : public QObject {
    Q_OBJECT

public:
    DownloadTray(const QIcon& icon, Language language, QObject* parent = nullptr);

    QSystemTrayIcon& icon() { return icon_; }
    QMenu& menu() { return menu_; }

    QAction* show_action = nullptr;
    QAction* stop_action = nullptr;
    QAction* quit_action = nullptr;

signals:
    void show_window();

private:
    QMenu menu_;
    QSystemTrayIcon icon_;
};
