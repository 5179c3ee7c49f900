#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTreeWidget>

#include "support/box_watcher.h"
#include "support/options_choice.h"
#include "support/real_engine_app.h"
#include "support/test_proxy.h"

using namespace Qt::StringLiterals;

namespace {

// Characters that an address must encode, so that both the plain and the encoded form of the
// password are looked for in what the app shows.
const QString PASSWORD = u"Pr0xy:Pass@word/1"_s;
const QString USER = u"tester"_s;
// The sound alone of a video page, of a size the server's manifest gives, under a limit that
// makes its download take a couple of seconds.
constexpr qint64 LIMIT_BYTES_PER_SECOND = qint64{16} * 1024;
// Two drains of the worker queue, 100 ms apart, with room for a late one.
constexpr qint64 DRAIN_ALLOWANCE_MS = 250;

qint64 media_size(const MediaServer& server, const char* name) {
    const ToolRun run =
        run_tool(u"python3"_s, {u"-c"_s,
                                u"import json, sys, urllib.request; "
                                u"print(next(f['size'] for f in json.load("
                                u"urllib.request.urlopen(sys.argv[1]))"
                                u"['files'] if f['name'] == sys.argv[2]))"_s,
                                server.url(u"/manifest.json"_s), QString::fromLatin1(name)});
    return run.out.trimmed().toLongLong();
}

// A port of this machine on which nothing listens.
int closed_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

class NetworkFlow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running()) << server.error().toStdString();
        ASSERT_TRUE(proxy.running()) << proxy.error().toStdString();
        ASSERT_TRUE(prepare_real_engine(dir, destination.path()));
    }

    void start(const nlohmann::ordered_json& network) {
        nlohmann::ordered_json settings{{"cookie_browser", "None"},
                                        {"destination", destination.path().toStdString()}};
        settings.update(network);
        write_file(dir.file(u"settings.json"_s), QByteArray::fromStdString(settings.dump()));
        write_file(dir.file(u"app_config.json"_s),
                   R"({"github_repo": "o/r", "auto_check_updates": false})");
        AppSetup setup{dir.path(), u"en_US"_s};
        setup.release_api_base = server.url(u""_s);
        app = std::make_unique<App>(setup);
        ASSERT_TRUE(wait_for_runtime_line(*app)) << log().toStdString();
    }

    void analyse(const char* id) {
        app->url_var.set(server.watch_url(QString::fromLatin1(id)));
        ASSERT_TRUE(wait_until([&] { return app->download_btn->isEnabled(); }, 60000))
            << log().toStdString();
    }

    void choose_audio_row() {
        QTreeWidgetItem* audio_row =
            app->format_tree->topLevelItem(app->format_tree->topLevelItemCount() - 1);
        ASSERT_EQ(audio_row->text(5), TESTBENCH_AAC);
        app->format_tree->setCurrentItem(audio_row);
    }

    bool finished() {
        return wait_until([&] { return !app->cancel_btn->isEnabled(); }, 120000);
    }

    QString log() const { return app ? app->log->toPlainText() : QString(); }

    QString proxy_address() const {
        return u"http://"_s + USER + u"@127.0.0.1:"_s + QString::number(proxy.port());
    }

    BoxWatcher boxes;
    MediaServer server;
    TestProxy proxy{USER, PASSWORD};
    ScratchAppDir dir;
    QTemporaryDir destination;
    std::unique_ptr<App> app;
};

} // namespace

// The analysis, the thumbnail, the release check and the download all go through the proxy,
// which asks for the password; the download keeps to the limit, and the password shows
// nowhere.
TEST_F(NetworkFlow, EverythingGoesThroughTheProxyWithinTheLimit) {
    start({{"proxy", proxy_address().toStdString()},
           {"proxy_password", PASSWORD.toStdString()},
           {"speed_limit", "16K"}});
    analyse("plain");
    ASSERT_TRUE(wait_until([&] { return app->preview_photo.has_value(); }, 30000))
        << app->preview_label->text().toStdString();
    app->_check_updates(false);
    const QString base = server.url(u""_s);
    const QString release = u"GET "_s + base + u"/repos/o/r/releases/latest"_s;
    ASSERT_TRUE(wait_until([&] { return proxy.requests().contains(release); }, 30000))
        << proxy.requests().join(u'\n').toStdString();

    // Timed from the engine's line that opens the file, so that its start-up does not count:
    // without the limit, what follows it takes a fraction of the bound.
    choose_audio_row();
    QElapsedTimer clock;
    QObject::connect(app->log->document(), &QTextDocument::contentsChanged, [&] {
        if (!clock.isValid() && log().contains(u"[download] Destination:"))
            clock.start();
    });
    app->download_btn->click();
    ASSERT_TRUE(finished()) << log().toStdString();
    ASSERT_TRUE(clock.isValid()) << log().toStdString();
    const qint64 elapsed_ms = clock.elapsed();
    EXPECT_TRUE(log().endsWith(u"--- Download complete ---\n")) << log().toStdString();
    EXPECT_TRUE(QFileInfo::exists(destination.filePath(u"Plain clip 日本語.m4a"_s)));
    const qint64 size = media_size(server, "aac.m4a");
    ASSERT_GT(size, 0);
    // The line and the end both reach the window at its next drain of the worker queue.
    EXPECT_GE(elapsed_ms, size * 1000 / LIMIT_BYTES_PER_SECOND - DRAIN_ALLOWANCE_MS)
        << size << " bytes";

    const QStringList requests = proxy.requests();
    for (const QString& path : {u"/manifest.json"_s, u"/thumb.jpg"_s, u"/media/aac.m4a"_s})
        EXPECT_TRUE(requests.contains(u"GET "_s + base + path))
            << path.toStdString() << '\n'
            << requests.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();

    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(PASSWORD));
    for (const QString& shown : {log(), app->status_var.get()}) {
        EXPECT_FALSE(shown.contains(PASSWORD)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(encoded)) << shown.toStdString();
    }
}

// A proxy where nothing listens: the download fails with the explanation that names the
// proxy, and nothing is saved; an analysis through it is explained the same way.
TEST_F(NetworkFlow, AProxyThatDoesNotAnswerIsExplainedAndNothingIsSaved) {
    start(nlohmann::ordered_json::object());
    analyse("plain");
    choose_audio_row();
    const QString gone = u"127.0.0.1:"_s + QString::number(closed_port());
    ASSERT_TRUE(choose_options(
        *app, [&](OptionsWindow& window) { window.proxy_edit->setText(u"http://"_s + gone); }));
    const QString explanation =
        u"The proxy "_s + gone +
        u" could not be reached or refused the connection. Check the proxy's address, user "
        u"name and password under Options, or clear the proxy."_s;
    app->download_btn->click();
    ASSERT_TRUE(finished()) << log().toStdString();
    EXPECT_EQ(boxes.texts, QStringList{explanation}) << log().toStdString();
    EXPECT_TRUE(QDir(destination.path()).isEmpty());

    app->_analyze_now();
    ASSERT_TRUE(wait_until([&] { return boxes.texts.size() == 2; }, 60000)) << log().toStdString();
    EXPECT_EQ(boxes.texts.back(), explanation);
}
