#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The desktop's notification service as the test's own: it records every notification it is
// sent, and the test clicks them.
class StandInNotifications final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Sent {
        uint id;
        QString app;
        QString summary;
        QString body;
        QStringList actions;
    };

    StandInNotifications(QDBusConnection bus, QStringList capabilities)
        : bus_(std::move(bus))
        , capabilities_(std::move(capabilities)) {
        bus_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                            QDBusConnection::ExportAllSlots);
        registered = bus_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    ~StandInNotifications() override {
        bus_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        bus_.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    }

    StandInNotifications(const StandInNotifications&) = delete;
    StandInNotifications& operator=(const StandInNotifications&) = delete;

    // Tells everyone that the notification `id` was clicked, as the service does.
    void click(uint id, const QString& action = QStringLiteral("default")) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        signal << id << action;
        bus_.send(signal);
    }

    bool registered = false;
    QList<Sent> sent;

public slots:
    QStringList GetCapabilities() { return capabilities_; }

    uint Notify(const QString& app, uint, const QString&, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int) {
        // Ids that another application's notifications might have had before.
        const uint id = 40 + static_cast<uint>(sent.size());
        sent.push_back({id, app, summary, body, actions});
        return id;
    }

private:
    QDBusConnection bus_;
    QStringList capabilities_;
};

// logind's manager as the test's own: each inhibitor lock it hands out is the write end of a
// pipe whose read end it keeps, which reads the end of the file once every copy of the lock
// is closed.
class StandInLogin1 final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    struct Asked {
        QString what;
        QString who;
        QString why;
        QString mode;
        int read_end;
    };

    explicit StandInLogin1(QDBusConnection bus)
        : bus_(std::move(bus)) {
        bus_.registerObject(QStringLiteral("/org/freedesktop/login1"), this,
                            QDBusConnection::ExportAllSlots);
        registered = bus_.registerService(QStringLiteral("org.freedesktop.login1"));
    }

    ~StandInLogin1() override {
        for (const Asked& each : asked)
            ::close(each.read_end);
    }

    StandInLogin1(const StandInLogin1&) = delete;
    StandInLogin1& operator=(const StandInLogin1&) = delete;

    // Whether the lock handed out `index`-th is still held by someone.
    bool held(qsizetype index) const {
        char byte = 0;
        // Nothing is ever written: a read answers 0 at the end, or fails while a writer lives.
        return ::read(asked[index].read_end, &byte, 1) < 0;
    }

    bool registered = false;
    QList<Asked> asked;

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        int ends[2] = {-1, -1};
        if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
            return {};
        asked.push_back({what, who, why, mode, ends[0]});
        // The descriptor dups the write end; this copy is closed at once.
        QDBusUnixFileDescriptor lock(ends[1]);
        ::close(ends[1]);
        return lock;
    }

private:
    QDBusConnection bus_;
};
