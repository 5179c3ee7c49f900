#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QDBusConnection>
#include <QObject>
#include <QSet>

#include "notify/bus_opener.h"
#include "notify/notify_texts.h"

// Desktop notifications through the session's notification service
// (org.freedesktop.Notifications). Every call is asynchronous, so that a service that is
// slow, or none at all, never holds the window up; without one nothing is shown and nothing
// is said. The bus is reached at the first notice, not before. Linux only.
class FreedesktopNotifier final : public QObject {
    Q_OBJECT

public:
    explicit FreedesktopNotifier(BusOpener bus, QObject* parent = nullptr);

    // `action_label` names what a click on the notification does. Sent once the service has
    // told whether it reads markup.
    void show(const Notice& notice, const QString& action_label);

signals:
    // One of this app's notifications was clicked.
    void clicked();

private slots:
    void _on_action(uint id, const QString& action);
    void _on_closed(uint id, uint reason);

private:
    // Connects to the service's signals and asks what it can do.
    void _open();
    void _send(const Notice& notice, const QString& action_label);

    BusOpener open_bus_;
    std::optional<QDBusConnection> bus_;
    // The ids of the notifications shown and not yet closed: the service tells every
    // application's clicks to everyone.
    QSet<uint> shown_;
    // Whether the service reads the body as markup; a service that does not answer counts as
    // one that does, as most do.
    std::optional<bool> markup_;
    std::vector<std::pair<Notice, QString>> waiting_;
};
