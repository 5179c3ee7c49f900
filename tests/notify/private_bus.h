#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QUuid>

#include "notify/bus_opener.h"

// A D-Bus daemon of the test's own, which it ends with the test: the services it stands in
// for and the code under test meet there rather than on the user's buses.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address")});
        if (daemon_.waitForStarted() && daemon_.waitForReadyRead(30000))
            address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }

    ~PrivateBus() {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished();
    }

    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& address() const { return address_; }

    // A connection of its own: one for the code under test, one for each stand-in service.
    QDBusConnection connect() {
        const QString name = QUuid::createUuid().toString();
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

    // What opens a connection of its own for the code under test, once it asks.
    BusOpener opener() {
        return [this] {
            return connect();
        };
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};
