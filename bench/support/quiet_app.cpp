#include "support/quiet_app.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QTimer>

#include "support/measure.h"
#include "support/testbench.h"

bool run_until(const std::function<bool()>& done, int timeout_ms) {
    QTimer tick;
    tick.start(20);
    const auto start = BenchClock::now();
    while (!done()) {
        if (milliseconds_since(start) > timeout_ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void settle(int milliseconds) {
    const auto start = BenchClock::now();
    run_until([&] { return milliseconds_since(start) >= milliseconds; }, milliseconds + 1000);
}

bool write_text_file(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QuietAppDir::QuietAppDir(Tools tools, const QString& destination) {
    if (!dir_.isValid())
        return;
    const AppPaths paths(dir_.path());
    const QString settings =
        QStringLiteral(R"({"cookie_browser": "None", "destination": "%1"})").arg(destination);
    bool ok = write_text_file(paths.config_path, settings.toUtf8()) &&
              write_text_file(paths.app_config_path, R"({"auto_check_updates": false})") &&
              write_text_file(paths.engine_update_stamp,
                              QByteArray::number(QDateTime::currentSecsSinceEpoch()));
    if (tools == Tools::real) {
        ok = ok && link_real_tools(dir_.path());
    } else {
        for (const char* tool : {"yt-dlp", "ffmpeg", "ffprobe"})
            ok = ok && write_fake_tool(dir_.path(), QString::fromLatin1(tool), "exit 0");
    }
    ready_ = ok;
}

std::unique_ptr<App> QuietAppDir::make_app() const {
    return std::make_unique<App>(AppSetup{dir_.path(), QStringLiteral("en_US")});
}

bool TimedApplication::notify(QObject* receiver, QEvent* event) {
    if (depth_ > 0)
        return QApplication::notify(receiver, event);
    ++depth_;
    // Taken before: the event may delete its receiver.
    const char* receiver_class = receiver->metaObject()->className();
    const QEvent::Type type = event->type();
    const auto start = BenchClock::now();
    const bool handled = QApplication::notify(receiver, event);
    const double elapsed = milliseconds_since(start);
    if (elapsed > longest_ms_) {
        longest_ms_ = elapsed;
        longest_event_ =
            QStringLiteral("%1 to a %2")
                .arg(QString::fromLatin1(QMetaEnum::fromType<QEvent::Type>().valueToKey(type)),
                     QString::fromLatin1(receiver_class));
    }
    --depth_;
    return handled;
}
