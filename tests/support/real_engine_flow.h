#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>

#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/files.h"
#include "support/real_engine_app.h"

// The real engine and ffmpeg against the test bench, through the window, saving into a
// destination of the test's own; boxes are answered No unless a test says otherwise.
class RealEngineFlow : public testing::Test {
protected:
    // Starts the app with `preference` among its settings.
    void start(const nlohmann::ordered_json& preference = nlohmann::ordered_json::object()) {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        ASSERT_TRUE(prepare_real_engine(dir, destination.path()));
        nlohmann::ordered_json settings{{"cookie_browser", "None"},
                                        {"destination", destination.path().toStdString()},
                                        {"embed_thumbnail", true}};
        settings.update(preference);
        write_file(dir.file(QStringLiteral("settings.json")),
                   QByteArray::fromStdString(settings.dump()));
        app = make_app(dir, "en_US");
        ASSERT_TRUE(wait_for_runtime_line(*app)) << log().toStdString();
        app->status_var.observe([this](const QString& text) { statuses << text; });
    }

    // Until the document of `path` is shown: the button may still be enabled from the last.
    void analyse(const QString& path) {
        const std::string url = server.url(path).toStdString();
        app->url_var.set(server.url(path));
        ASSERT_TRUE(wait_until(
            [&] {
                return app->download_btn->isEnabled() && app->analysis->video_info() &&
                       app->analysis->video_info()->value("webpage_url", "") == url;
            },
            60000))
            << log().toStdString();
    }

    // Presses Download and waits until nothing runs, at most `timeout_ms`.
    void download(int timeout_ms = 120000) {
        app->download_btn->click();
        ASSERT_TRUE(wait_until([&] { return !app->cancel_btn->isEnabled(); }, timeout_ms))
            << log().toStdString();
    }

    QString file(const QString& name) const { return destination.filePath(name); }
    QString log() const { return app ? app->log->toPlainText() : QString(); }

    BoxWatcher boxes{QMessageBox::No};
    MediaServer server;
    ScratchAppDir dir;
    QTemporaryDir destination;
    std::unique_ptr<App> app;
    QStringList statuses;
};
