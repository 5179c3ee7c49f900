#include "startup/idle_probe.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <QWindow>

namespace {

long peak_resident_kb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return -1;
}

void report() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("IDLE %lld %ld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()),
                peak_resident_kb());
    std::fflush(stdout);
    std::_Exit(0);
}

class ExposeWatcher final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window && window->isExposed() && !armed_) {
            armed_ = true;
            // The expose is handled (and the window painted) after this filter returns;
            // the next wait of the event loop comes once nothing is left to do.
            QObject::connect(QAbstractEventDispatcher::instance(),
                             &QAbstractEventDispatcher::aboutToBlock, [] { report(); });
        }
        return false;
    }

private:
    bool armed_ = false;
};

} // namespace

void report_when_idle(QWidget& window) {
    window.windowHandle()->installEventFilter(new ExposeWatcher);
}
