/*
 * Holds logind's sleep lock as a file descriptor in `lock_`. `hold` records the wish in `wanted_`
 * and asks without blocking; the answer is kept only if the wish still stands when it comes.
 */
#include "notify/login1_inhibitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "base/app_info.h"
#include "notify/notify_texts.h"

Login1Inhibitor::Login1Inhibitor(BusOpener bus, SharedLanguage lang, QObject* parent)
    : QObject(parent)
    , open_bus_(std::move(bus))
    , lang_(std::move(lang)) {}

// One question at a time: a hold and a release while it is asked leave the answer's lock to
// be dropped when it comes.
void Login1Inhibitor::hold(bool held) {
    // Set before the early returns, since the pending answer reads it. Hold, release and hold
    // again during one question send no second call, and the answer is kept.
    wanted_ = held;
    if (!held) {
        // Assigning an empty descriptor closes the held one, which ends the lock.
        lock_ = QDBusUnixFileDescriptor();
        return;
    }
    if (lock_.isValid() || asking_)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QString::fromUtf8(APP_NAME)
         << inhibit_reason_text(lang_.load()) << QStringLiteral("block");
    asking_ = true;
    if (!bus_)
        bus_ = open_bus_();
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* answered) {
                // Cleared on a refusal too, so that the next hold asks again.
                asking_ = false;
                const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *answered;
                if (wanted_ && reply.isValid())
                    lock_ = reply.value();
                answered->deleteLater();
            });
}
