/*
 * Sends notices to the notification service and reports clicks on them. The first `show` opens the
 * bus and asks for the service's capabilities; until the answer comes, notices collect in
 * `waiting_`, and from then on they go straight to `_send`. The ids in the service's replies fill
 * `shown_`, by which `_on_action` knows this app's own notifications.
 */
#include "notify/freedesktop_notifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "base/app_info.h"

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString PATH = QStringLiteral("/org/freedesktop/Notifications");
// Must stay below SERVICE, which it copies: globals of one file are initialised from top to
// bottom.
const QString INTERFACE = SERVICE;
// The action a click on the notification itself invokes.
const QString DEFAULT_ACTION = QStringLiteral("default");
// The service's own time before the notification goes.
constexpr int SERVICE_EXPIRY = -1;

QDBusMessage method(const QString& name) {
    return QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, name);
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(BusOpener bus, QObject* parent)
    : QObject(parent)
    , open_bus_(std::move(bus)) {}

void FreedesktopNotifier::_open() {
    bus_ = open_bus_();
    // Both signals are connected before the first notification is sent, so that no click or
    // closing is missed.
    bus_->connect(SERVICE, PATH, INTERFACE, QStringLiteral("ActionInvoked"), this,
                  SLOT(_on_action(uint, QString)));
    bus_->connect(SERVICE, PATH, INTERFACE, QStringLiteral("NotificationClosed"), this,
                  SLOT(_on_closed(uint, uint)));
    auto* watcher = new QDBusPendingCallWatcher(
        bus_->asyncCall(method(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QStringList> reply = *call;
                markup_ = !reply.isValid() || reply.value().contains(QStringLiteral("body-markup"));
                // `markup_` is set by now, as `_send` reads it. The exchange leaves `waiting_`
                // empty before the first is sent.
                for (const auto& [notice, label] : std::exchange(waiting_, {}))
                    _send(notice, label);
                call->deleteLater();
            });
}

void FreedesktopNotifier::show(const Notice& notice, const QString& action_label) {
    if (!bus_)
        _open();
    // Asks whether the answer has come, not what it was: an optional holding false counts as true
    // here.
    if (markup_)
        _send(notice, action_label);
    else
        waiting_.emplace_back(notice, action_label);
}

// Needs `bus_` and `markup_` to be set. The body is escaped only for a service that reads markup,
// where a title with an ampersand or angle brackets would otherwise be misread; elsewhere the
// escapes themselves would be seen. The id 0 asks for a new notification instead of replacing one.
void FreedesktopNotifier::_send(const Notice& notice, const QString& action_label) {
    QDBusMessage call = method(QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QString::fromLatin1(APP_PACKAGE_NAME)}};
    call << QString::fromUtf8(APP_NAME) << uint{0} << QString::fromLatin1(APP_PACKAGE_NAME)
         << notice.title << (*markup_ ? notice.body.toHtmlEscaped() : notice.body)
         << QStringList{DEFAULT_ACTION, action_label} << hints << SERVICE_EXPIRY;
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* answered) {
                const QDBusPendingReply<uint> reply = *answered;
                // A failed call gives no id, and the notice is dropped without a retry.
                if (reply.isValid())
                    shown_.insert(reply.value());
                answered->deleteLater();
            });
}

void FreedesktopNotifier::_on_action(uint id, const QString& action) {
    if (action == DEFAULT_ACTION && shown_.contains(id))
        emit clicked();
}

void FreedesktopNotifier::_on_closed(uint id, uint) {
    shown_.remove(id);
}
