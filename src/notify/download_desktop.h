#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "i18n/shared_language.h"
#include "notify/download_tray.h"
#include "notify/download_watch.h"

#ifndef _WIN32
#include "notify/bus_opener.h"
#include "notify/freedesktop_notifier.h"
#include "notify/login1_inhibitor.h"
#endif

class DownloadSession;

// Where the notifications and the sleep inhibitor are asked for: the session's and the
// system's buses, which tests replace with their own.
struct DesktopBuses {
#ifndef _WIN32
    BusOpener session = &QDBusConnection::sessionBus;
    BusOpener system = &QDBusConnection::systemBus;
#endif
};

// What the downloads show of themselves outside the window: notices of their ends (through
// the tray's messages on Windows, the desktop's notification service elsewhere), the tray
// icon while they run, and the computer kept awake meanwhile. A click on a notice, or Show
// Window in the tray's menu, brings the window back.
class DownloadDesktop final : public QObject {
    Q_OBJECT

public:
    DownloadDesktop(DownloadSession& session, QWidget* window, const SharedLanguage& lang,
                    const DesktopBuses& buses = {}, QObject* parent = nullptr);

    // Hides the window into the tray and answers true when `keep_in_tray` is chosen and the
    // desktop has a tray to keep it in; otherwise the window closes as ever.
    bool hide_on_close(bool keep_in_tray);

    DownloadTray& tray() { return tray_; }
#ifndef _WIN32
    Login1Inhibitor& inhibitor() {
        return inhibitor_;
    }
#endif

    // Brings the window to the front, restored when minimised or hidden.
    void show_window();
    // Cancels every row that waits or runs, the waiting ones first so that none starts.
    void stop_all();

signals:
    // The tray menu's Quit: the window closes for good, whatever keeps it in the tray.
    void quit_requested();

private:
    void _tell(const Notice& notice);
    // The icon shows while rows run, while the window is in the tray, and until the window
    // has been seen again after a notice.
    void _update_tray();
    void _on_busy(bool busy);

    DownloadSession& session_;
    QPointer<QWidget> window_;
    SharedLanguage lang_;
    DownloadWatch watch_;
    DownloadTray tray_;
    QTimer tooltip_timer_;
    bool unseen_notice_ = false;
#ifndef _WIN32
    FreedesktopNotifier notifier_;
    Login1Inhibitor inhibitor_;
#endif
};
