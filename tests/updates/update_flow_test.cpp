#include <gtest/gtest.h>

#include <QDate>
#include <QSslCertificate>
#include <QTemporaryDir>

#include "release_server.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/files.h"
#include "updates/update_choices.h"
#include "updates/update_dialog.h"

namespace {

const QString PAGE = QStringLiteral("https://github.com/o/newer/releases/tag/v0.7.0");

std::map<QString, ServerAnswer> releases() {
    return {
        {latest_release_path(QStringLiteral("o/newer")),
         {200, release_body(QStringLiteral("v0.7.0"), PAGE), {}}},
        {latest_release_path(QStringLiteral("o/same")),
         {200, release_body(QStringLiteral("v0.6.5"), PAGE), {}}},
        {latest_release_path(QStringLiteral("o/broken")), {200, "not json", {}}},
    };
}

// App in `dir` with the publisher configuration given, asking `server` for releases.
std::unique_ptr<App> app_asking(const ScratchAppDir& dir, const QString& api_base,
                                const QByteArray& app_config, const char* locale = "en_US",
                                std::optional<QSslConfiguration> tls = std::nullopt) {
    ensure_tools(dir);
    write_file(dir.file(QStringLiteral("app_config.json")), app_config);
    AppSetup setup{dir.path(), QString::fromLatin1(locale)};
    setup.release_api_base = api_base;
    setup.release_tls = std::move(tls);
    return std::make_unique<App>(setup);
}

UpdateDialog* only_dialog(const App& app) {
    const QList<UpdateDialog*> dialogs = app.findChildren<UpdateDialog*>();
    return dialogs.size() == 1 ? dialogs.front() : nullptr;
}

} // namespace

TEST(UpdateFlow, TheButtonsCheckReportsEveryOutcome) {
    ReleaseServer server(releases());
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    struct Case {
        const char* config;
        const char* locale;
        const char* box_title; // null: the dialog opens
        const char* box_text;  // the beginning of the box's text
    };
    const Case cases[] = {
        {R"({"github_repo": "o/newer", "auto_check_updates": false})", "en_US", nullptr, nullptr},
        {R"({"github_repo": "o/same", "auto_check_updates": false})", "en_US", "Update Check",
         "v0.6.5 is the latest version."},
        {R"({"github_repo": "o/same", "auto_check_updates": false})", "ja_JP", "更新確認",
         "現在の v0.6.5 が最新版です。"},
        {R"({"github_repo": "o/broken", "auto_check_updates": false})", "en_US", "Update Check",
         "Could not check for updates.\n\nThe answer is not valid UTF-8 JSON."},
        {R"({"github_repo": "o/missing", "auto_check_updates": 0})", "en_US", "Update Check",
         "Could not check for updates.\n\nError transferring "},
        {R"({"auto_check_updates": null})", "en_US", "Update Check",
         "The application update source has not been configured yet."},
    };
    for (const Case& c : cases) {
        ScratchAppDir dir;
        const auto app = app_asking(dir, server.base(), c.config, c.locale);
        BoxWatcher boxes;
        app->_check_updates(true);
        ASSERT_TRUE(wait_until([&] { return !boxes.texts.isEmpty() || only_dialog(*app); }))
            << c.config;
        if (!c.box_title) {
            EXPECT_TRUE(boxes.texts.isEmpty()) << c.config;
            continue;
        }
        EXPECT_EQ(boxes.titles, QStringList{QString::fromUtf8(c.box_title)}) << c.config;
        EXPECT_TRUE(boxes.texts.front().startsWith(QString::fromUtf8(c.box_text)))
            << boxes.texts.front().toStdString();
        EXPECT_EQ(app->findChildren<UpdateDialog*>().size(), 0) << c.config;
    }
}

TEST(UpdateFlow, TheCheckAtStartOffersANewerReleaseNotSetAsideToday) {
    ReleaseServer server(releases());
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    ScratchAppDir dir;
    // Postponed yesterday: the notice comes back today.
    const QString yesterday = date_text(QDate::currentDate().addDays(-1));
    write_file(dir.file(QStringLiteral("settings.json")),
               R"({"skipped_update_version": "v0.6.9", "update_later_version": "v0.7.0", )"
               R"("update_later_date": ")" +
                   yesterday.toUtf8() + "\"}");
    const auto app = app_asking(dir, server.base(), R"({"github_repo": " /o/newer/ "})");
    app->show();
    ASSERT_TRUE(wait_until([&] { return only_dialog(*app) != nullptr; }));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0][u"path"].toString(), u"/repos/o/newer/releases/latest");

    only_dialog(*app)->later_btn->click();
    ASSERT_TRUE(wait_until([&] { return only_dialog(*app) == nullptr; }));
    EXPECT_EQ(app->update_later_version, u"v0.7.0");
    EXPECT_EQ(app->update_later_date, date_text(QDate::currentDate()));
    EXPECT_EQ(app->skipped_update_version, u"v0.6.9");
}

// Certificates are checked: the server's own authority is trusted for the check that is told
// about it, and nowhere else.
TEST(UpdateFlow, OverHttpsOnlyTheTrustedAuthorityLetsTheAnswerIn) {
    const QTemporaryDir certificates;
    const TestCertificates files = make_test_certificates(certificates.path());
    ASSERT_TRUE(files.error.isEmpty()) << files.error.toStdString();
    ReleaseServer server(releases(), files);
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    ASSERT_TRUE(server.base().startsWith(u"https://"));
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.setCaCertificates(QSslCertificate::fromPath(files.ca));
    ASSERT_EQ(trusting.caCertificates().size(), 1);
    const QByteArray config = R"({"github_repo": "o/newer", "auto_check_updates": false})";

    ScratchAppDir untrusting_dir;
    const auto untrusting = app_asking(untrusting_dir, server.base(), config);
    BoxWatcher boxes;
    untrusting->_check_updates(true);
    ASSERT_TRUE(wait_until([&] { return !boxes.texts.isEmpty(); }, 20000));
    EXPECT_TRUE(
        boxes.texts.front().startsWith(u"Could not check for updates.\n\nSSL handshake failed"))
        << boxes.texts.front().toStdString();
    EXPECT_TRUE(untrusting->findChildren<UpdateDialog*>().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());

    ScratchAppDir trusting_dir;
    const auto app = app_asking(trusting_dir, server.base(), config, "en_US", trusting);
    app->_check_updates(true);
    ASSERT_TRUE(wait_until([&] { return only_dialog(*app) != nullptr; }, 20000))
        << boxes.texts.join(u'|').toStdString();
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(boxes.texts.size(), 1);
}
