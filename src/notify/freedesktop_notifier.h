#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSet>

#include "notify/notify_texts.h"

// Desktop notifications through the session's notification service
// (org.freedesktop.Notifications). Every call is asynchronous, so that a service that is
// slow, or none at all, never holds the window up; without one nothing is shown and nothing
// is said. Linux only.
class FreedesktopNotifier final : public QObject {
    Q_OBJECT

public:
    explicit FreedesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    // `action_label` names what a click on the notification does.
    void show(const Notice& notice, const QString& action_label);

signals:
    // One of this app's notifications was clicked.
    void clicked();

private slots:
    void _on_action(uint id, const QString& action);
    void _on_closed(uint id, uint reason);

private:
    QDBusConnection bus_;
    // The ids of the notifications shown and not yet closed: the service tells every
    // application's clicks to everyone.
    QSet<uint> shown_;
    // Until the service says otherwise, it reads the body as markup, as most do.
    bool markup_ = true;
};
