#pragma once

#include <functional>
#include <memory>

#include <QApplication>
#include <QString>
#include <QTemporaryDir>

#include "analysis/analysis_session.h"
#include "analysis/format_list.h"
#include "app/app.h"

// A scratch application directory in which App starts without asking anything and without
// the network: no cookie source, no release check, an engine self-update that just ran, and
// tools that are either silent stand-ins or links to the system's executables.
class QuietAppDir final {
public:
    enum class Tools { stand_ins, real };

    explicit QuietAppDir(Tools tools, const QString& destination = QString());

    bool ready() const { return ready_; }
    QString path() const { return dir_.path(); }

    // An App in this directory, in English.
    std::unique_ptr<App> make_app() const;

private:
    QTemporaryDir dir_;
    bool ready_ = false;
};

// Runs the event loop, sleeping while nothing happens, until `done` holds or `timeout_ms`
// pass; false on time-out. A busy loop here would take a core from the engine.
bool run_until(const std::function<bool()>& done, int timeout_ms);

// Runs the event loop for `milliseconds`.
void settle(int milliseconds);

// Writes `text` to `path`; false on any failure.
bool write_text_file(const QString& path, const QByteArray& text);

// A QApplication that times every event it delivers outside other events, so that a
// benchmark can tell how long the UI thread went without serving the user.
class TimedApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;

    // The longest single event since the last reset, in milliseconds, and what it was, such
    // as "Timer to a QSingleShotTimer".
    double longest_event_ms() const { return longest_ms_; }
    const QString& longest_event() const { return longest_event_; }
    void reset() {
        longest_ms_ = 0.0;
        longest_event_.clear();
    }

private:
    int depth_ = 0;
    double longest_ms_ = 0.0;
    QString longest_event_;
};
