#pragma once

#include <optional>

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include "i18n/shared_language.h"
#include "notify/bus_opener.h"

// Keeps the computer from sleeping, on its own or when idle, for as long as it is held:
// logind's inhibitor lock (org.freedesktop.login1.Manager.Inhibit), which lasts while its
// file descriptor stays open. A system without logind, or one that refuses, leaves sleep as
// it was and says nothing. The bus is reached at the first hold, not before. Linux only.
class Login1Inhibitor final : public QObject {
    Q_OBJECT

public:
    Login1Inhibitor(BusOpener bus, SharedLanguage lang, QObject* parent = nullptr);

    // Asks for the lock, or lets it go; the answer comes asynchronously.
    void hold(bool held);
    bool holding() const { return lock_.isValid(); }

private:
    BusOpener open_bus_;
    std::optional<QDBusConnection> bus_;
    SharedLanguage lang_;
    bool wanted_ = false;
    bool asking_ = false;
    QDBusUnixFileDescriptor lock_;
};
