#include <gtest/gtest.h>
#include <thread>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTcpServer>

#include "release_server.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "updates/release_check.h"
#include "updates/update_messages.h"

namespace {

const QString REPO = QStringLiteral("tavrin/downloader");
const QString PAGE = QStringLiteral("https://github.com/tavrin/downloader/releases/tag/v0.7.0");

// What a check posted, in a form that compares and prints.
struct Posted {
    std::string kind; // empty: nothing was posted
    QString text;     // "update_info"
    QString tag;      // "update_available"
    QString page;
    bool manual = false;

    friend bool operator==(const Posted&, const Posted&) = default;
    friend void PrintTo(const Posted& posted, std::ostream* out) {
        *out << (posted.kind.empty() ? "nothing" : posted.kind) << " \""
             << posted.text.toStdString() << "\" " << posted.tag.toStdString() << ' '
             << posted.page.toStdString() << (posted.manual ? " manual" : "");
    }
};

Posted posted(const std::optional<WorkerMessage>& message) {
    if (!message)
        return {};
    Posted result{message->kind, {}, {}, {}, false};
    if (const auto* text = message->payload_as<QString>())
        result.text = *text;
    if (const auto* release = message->payload_as<UpdateAvailable>()) {
        result.tag = release->tag;
        result.page = release->page;
        result.manual = release->manual;
    }
    return result;
}

Posted info(const QString& text) {
    return {"update_info", text, {}, {}, false};
}

Posted dialog(const QString& tag, const QString& page, bool manual) {
    return {"update_available", {}, tag, page, manual};
}

const Posted NOTHING{};
const Posted LATEST = info(QStringLiteral("v0.6.5 is the latest version."));

AppConfig config_with_repo(const nlohmann::ordered_json& repo) {
    AppConfig config = default_app_config();
    config["github_repo"] = repo;
    return config;
}

// A release answer of exactly `size` bytes, made long by its release notes.
QByteArray padded_release_body(qint64 size) {
    const QByteArray head =
        R"({"tag_name": "v0.7.0", "html_url": ")" + PAGE.toUtf8() + R"(", "body": ")";
    const QByteArray tail = R"("})";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

const QString TOO_LARGE_EN = QStringLiteral(
    "Could not check for updates.\n\nThe update server's answer is larger than 1 MiB.");

// A port on 127.0.0.1 that nothing listens on.
int closed_port() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

TEST(ReleaseCheck, RepositoryTextLosesSpacesThenSlashesAtBothEnds) {
    struct Case {
        nlohmann::ordered_json value;
        const char* repo;
    };
    const Case cases[] = {
        {" /owner/repo/ ", "owner/repo"},
        {"owner/repo", "owner/repo"},
        {"\t//owner/repo//\n", "owner/repo"},
        {"/ owner/repo", " owner/repo"},
        {"   ", ""},
        {"///", ""},
        {"", ""},
        {nullptr, ""},
        {false, ""},
        {42, ""},
        {nlohmann::ordered_json::array({"owner/repo"}), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repository_text(config_with_repo(c.value)), QString::fromUtf8(c.repo))
            << c.value.dump();
    AppConfig without = default_app_config();
    without.erase("github_repo");
    EXPECT_EQ(repository_text(without), QString());
}

TEST(ReleaseCheck, TheRequestNamesTheAppAsksForGithubJsonAndWaitsFifteenSeconds) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates({});
    const HttpRequest request =
        release_request(QStringLiteral("https://api.github.com"), QStringLiteral("o/r"), tls);
    EXPECT_EQ(request.url,
              QUrl(QStringLiteral("https://api.github.com/repos/o/r/releases/latest")));
    const QList<std::pair<QByteArray, QByteArray>> headers{
        {"User-Agent", "Tavrin Video Downloader/0.6.5"}, {"Accept", "application/vnd.github+json"}};
    EXPECT_EQ(request.headers, headers);
    EXPECT_EQ(request.timeout, std::chrono::seconds(15));
    ASSERT_TRUE(request.tls);
    EXPECT_TRUE(request.tls->caCertificates().isEmpty());
    EXPECT_FALSE(release_request(QStringLiteral("https://x"), QStringLiteral("o/r"), {}).tls);
}

TEST(ReleaseCheck, TheAnswerGivesTagAndPageOrFails) {
    struct Case {
        QByteArray body;
        const char* tag;  // null: the answer is refused
        const char* page; // null: the releases page
    };
    const Case cases[] = {
        {R"({"tag_name": "v0.7.0", "html_url": "https://example.test/r"})", "v0.7.0",
         "https://example.test/r"},
        {R"({"tag_name": "v0.7.0"})", "v0.7.0", nullptr},
        {R"({"tag_name": "v0.7.0", "html_url": ""})", "v0.7.0", nullptr},
        {R"({"tag_name": "v0.7.0", "html_url": 7})", "v0.7.0", nullptr},
        // Set, but a byte-order mark alone, which decoding drops.
        {"{\"tag_name\": \"v0.7.0\", \"html_url\": \"\xEF\xBB\xBF\"}", "v0.7.0", nullptr},
        {R"({"tag_name": "日本語", "html_url": null})", "日本語", nullptr},
        {R"({})", "", nullptr},
        {R"({"tag_name": ""})", "", nullptr},
        {R"({"tag_name": null})", "", nullptr},
        {R"({"tag_name": 0})", "", nullptr},
        {R"({"tag_name": false})", "", nullptr},
        {R"({"tag_name": 7})", nullptr, nullptr},
        {R"({"tag_name": true})", nullptr, nullptr},
        {R"({"tag_name": ["v1"]})", nullptr, nullptr},
        {R"(["v1"])", nullptr, nullptr},
        {R"("v1")", nullptr, nullptr},
        {"<html>rate limited</html>", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"\xEF\xBB\xBF{\"tag_name\": \"v1\"}", nullptr, nullptr},
        {"{\"tag_name\": \"v1\xFF\"}", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        if (!c.tag) {
            EXPECT_THROW(read_release_answer(c.body, QStringLiteral("o/r")), std::runtime_error)
                << c.body.toStdString();
            continue;
        }
        const Release release = read_release_answer(c.body, QStringLiteral("o/r"));
        EXPECT_EQ(release.tag, QString::fromUtf8(c.tag)) << c.body.toStdString();
        EXPECT_EQ(release.page, c.page ? QString::fromUtf8(c.page)
                                       : QStringLiteral("https://github.com/o/r/releases"))
            << c.body.toStdString();
    }
}

TEST(ReleaseCheck, OutcomeByVersionManualFlagAndSetAsideChoices) {
    const QString today = QStringLiteral("2026-05-09");
    const Release newer{QStringLiteral("v0.7.0"), PAGE};
    struct Case {
        Release release;
        bool manual;
        UpdateChoices choices;
        Posted expected;
    };
    const Case cases[] = {
        {newer, true, {}, dialog(newer.tag, PAGE, true)},
        {newer, false, {}, dialog(newer.tag, PAGE, false)},
        {{QStringLiteral("v0.6.5"), PAGE}, true, {}, LATEST},
        {{QStringLiteral("v0.6.5"), PAGE}, false, {}, NOTHING},
        {{QStringLiteral("v0.6.4"), PAGE}, true, {}, LATEST},
        {{QString(), PAGE}, true, {}, LATEST},
        {{QString(), PAGE}, false, {}, NOTHING},
        // Skipped: silent when automatic, on every day; a manual check shows it.
        {newer, false, {"v0.7.0", "", ""}, NOTHING},
        {newer, true, {"v0.7.0", "", ""}, dialog(newer.tag, PAGE, true)},
        {{QStringLiteral("v0.7.1"), PAGE},
         false,
         {"v0.7.0", "", ""},
         dialog(QStringLiteral("v0.7.1"), PAGE, false)},
        // Postponed: silent on its date only.
        {newer, false, {"", "v0.7.0", "2026-05-09"}, NOTHING},
        {newer, false, {"", "v0.7.0", "2026-05-08"}, dialog(newer.tag, PAGE, false)},
        {newer, true, {"", "v0.7.0", "2026-05-09"}, dialog(newer.tag, PAGE, true)},
        {newer, false, {"", "v0.6.9", "2026-05-09"}, dialog(newer.tag, PAGE, false)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(posted(release_outcome(c.release, c.manual, c.choices, today, Language::en)),
                  c.expected)
            << c.release.tag.toStdString() << (c.manual ? " manual" : " automatic");
    EXPECT_EQ(
        posted(release_outcome({QStringLiteral("v0.6.5"), PAGE}, true, {}, today, Language::ja)),
        info(QStringLiteral("現在の v0.6.5 が最新版です。")));
}

// The checks below talk to a server of the tests' own, as the worker does.
class ReleaseCheckOverHttp : public testing::Test {
protected:
    static ServerAnswer ok(const QByteArray& body) { return {200, body, {}}; }

    ReleaseCheck check(const QString& repo, bool manual, UpdateChoices choices = {}) const {
        return {server.base(), std::nullopt, repo, manual, std::move(choices)};
    }

    ReleaseServer server{{
        {latest_release_path(QStringLiteral("o/newer")),
         ok(release_body(QStringLiteral("v0.7.0"), PAGE))},
        {latest_release_path(QStringLiteral("o/nopage")),
         ok(release_body(QStringLiteral("v0.6.10")))},
        {latest_release_path(QStringLiteral("o/same")),
         ok(release_body(QStringLiteral("v0.6.5"), PAGE))},
        {latest_release_path(QStringLiteral("o/older")),
         ok(release_body(QStringLiteral("v0.6.4"), PAGE))},
        {latest_release_path(QStringLiteral("o/notag")), ok(release_body(QString(), PAGE))},
        {latest_release_path(QStringLiteral("o/numbertag")), ok(R"({"tag_name": 70})")},
        {latest_release_path(QStringLiteral("o/html")), ok("<html>Bad gateway</html>")},
        {latest_release_path(QStringLiteral("o/array")), ok(R"([{"tag_name": "v9"}])")},
        {latest_release_path(QStringLiteral("o/latin1")), ok("{\"tag_name\": \"v9 \xE9\"}")},
        {latest_release_path(QStringLiteral("o/error")),
         {500, release_body(QStringLiteral("v9")), {}}},
        {latest_release_path(QStringLiteral("o/full")),
         ok(padded_release_body(RELEASE_ANSWER_MAX_BYTES))},
        {latest_release_path(QStringLiteral("o/huge")),
         ok(padded_release_body(RELEASE_ANSWER_MAX_BYTES + 1))},
        {latest_release_path(QStringLiteral("o/moved")),
         {302, {}, {{QStringLiteral("Location"), latest_release_path(QStringLiteral("o/newer"))}}}},
    }};
    SharedLanguage lang{Language::en};
};

TEST_F(ReleaseCheckOverHttp, EveryOutcomeOfAManualAndAnAutomaticCheck) {
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    const QString releases = QStringLiteral("https://github.com/o/nopage/releases");
    const QString failure = QStringLiteral("Could not check for updates.\n\n");
    struct Case {
        const char* repo;
        Posted manual;
        Posted automatic;
    };
    const Case cases[] = {
        {"o/newer", dialog(QStringLiteral("v0.7.0"), PAGE, true),
         dialog(QStringLiteral("v0.7.0"), PAGE, false)},
        {"/o/newer/ ", dialog(QStringLiteral("v0.7.0"), PAGE, true),
         dialog(QStringLiteral("v0.7.0"), PAGE, false)},
        {"o/nopage", dialog(QStringLiteral("v0.6.10"), releases, true),
         dialog(QStringLiteral("v0.6.10"), releases, false)},
        {"o/moved", dialog(QStringLiteral("v0.7.0"), PAGE, true),
         dialog(QStringLiteral("v0.7.0"), PAGE, false)},
        {"o/full", dialog(QStringLiteral("v0.7.0"), PAGE, true),
         dialog(QStringLiteral("v0.7.0"), PAGE, false)},
        {"o/huge", info(TOO_LARGE_EN), NOTHING},
        {"o/same", LATEST, NOTHING},
        {"o/older", LATEST, NOTHING},
        {"o/notag", LATEST, NOTHING},
        {"o/numbertag", info(failure + u"The answer's \"tag_name\" is not a text."), NOTHING},
        {"o/html", info(failure + u"The answer is not valid UTF-8 JSON."), NOTHING},
        {"o/latin1", info(failure + u"The answer is not valid UTF-8 JSON."), NOTHING},
        {"o/array", info(failure + u"The answer is not a JSON object."), NOTHING},
    };
    for (const Case& c : cases) {
        const QString repo = repository_text(config_with_repo(c.repo));
        EXPECT_EQ(posted(check_release(check(repo, true), lang)), c.manual) << c.repo;
        EXPECT_EQ(posted(check_release(check(repo, false), lang)), c.automatic) << c.repo;
    }
}

TEST_F(ReleaseCheckOverHttp, ErrorStatusesAndNoServerAreFailures) {
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    for (const char* repo : {"o/error", "o/unpublished"}) {
        const Posted manual = posted(check_release(check(QString::fromUtf8(repo), true), lang));
        EXPECT_EQ(manual.kind, "update_info") << repo;
        EXPECT_TRUE(manual.text.startsWith(u"Could not check for updates.\n\n")) << repo;
        EXPECT_TRUE(manual.text.contains(QString::fromUtf8(repo))) << manual.text.toStdString();
        EXPECT_EQ(posted(check_release(check(QString::fromUtf8(repo), false), lang)), NOTHING)
            << repo;
    }
    const QString nowhere = QStringLiteral("http://127.0.0.1:") + QString::number(closed_port());
    const ReleaseCheck refused{nowhere, std::nullopt, QStringLiteral("o/r"), true, {}};
    const Posted manual = posted(check_release(refused, lang));
    EXPECT_EQ(manual.kind, "update_info");
    EXPECT_TRUE(manual.text.startsWith(u"Could not check for updates.\n\nConnection refused"))
        << manual.text.toStdString();
    EXPECT_EQ(
        posted(check_release({nowhere, std::nullopt, QStringLiteral("o/r"), false, {}}, lang)),
        NOTHING);
}

TEST_F(ReleaseCheckOverHttp, OneGetWithTheTwoHeadersAtTheRepositorysLatestRelease) {
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    check_release(check(QStringLiteral("o/newer"), false), lang);
    const QList<QJsonObject> requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0][u"method"].toString(), u"GET");
    EXPECT_EQ(requests[0][u"path"].toString(), u"/repos/o/newer/releases/latest");
    const QJsonObject headers = requests[0][u"headers"].toObject();
    EXPECT_EQ(headers[u"User-Agent"].toString(), u"Tavrin Video Downloader/0.6.5");
    EXPECT_EQ(headers[u"Accept"].toString(), u"application/vnd.github+json");
    EXPECT_FALSE(headers.contains(u"Authorization"));
}

TEST_F(ReleaseCheckOverHttp, SetAsideTagsUseTodaysLocalDate) {
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    const QString today = date_text(QDate::currentDate());
    const QString yesterday = date_text(QDate::currentDate().addDays(-1));
    const Posted shown = dialog(QStringLiteral("v0.7.0"), PAGE, false);
    struct Case {
        UpdateChoices choices;
        Posted automatic;
    };
    const Case cases[] = {
        {{QStringLiteral("v0.7.0"), {}, {}}, NOTHING},
        {{{}, QStringLiteral("v0.7.0"), today}, NOTHING},
        {{{}, QStringLiteral("v0.7.0"), yesterday}, shown},
        {{QStringLiteral("v0.6.9"), QStringLiteral("v0.6.8"), today}, shown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(posted(check_release(check(QStringLiteral("o/newer"), false, c.choices), lang)),
                  c.automatic)
            << c.choices.update_later_date.toStdString();
        EXPECT_EQ(posted(check_release(check(QStringLiteral("o/newer"), true, c.choices), lang)),
                  dialog(QStringLiteral("v0.7.0"), PAGE, true));
    }
}

TEST_F(ReleaseCheckOverHttp, WithoutARepositoryNothingIsAsked) {
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    EXPECT_EQ(posted(check_release(check(QString(), true), lang)),
              info(QStringLiteral(
                  "The application update source has not been configured yet.\n\nSet github_repo "
                  "in app_config.json to owner/repository after publishing on GitHub.")));
    EXPECT_EQ(posted(check_release(check(QString(), false), lang)), NOTHING);
    lang.store(Language::ja);
    EXPECT_EQ(posted(check_release(check(QString(), true), lang)),
              info(QStringLiteral("アプリ本体の更新先はまだ未設定です。\n\nGitHub公開後、"
                                  "app_config.json の github_repo "
                                  "に『owner/repository』を設定すると、起動時に最新版を自動確認で"
                                  "きます。")));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ReleaseCheckOverHttp, MessagesAreInTheLanguageOfTheMomentTheyArePosted) {
    ASSERT_TRUE(server.running()) << server.error().toStdString();
    lang.store(Language::ja);
    EXPECT_EQ(posted(check_release(check(QStringLiteral("o/same"), true), lang)),
              info(QStringLiteral("現在の v0.6.5 が最新版です。")));
    const Posted failed = posted(check_release(check(QStringLiteral("o/array"), true), lang));
    EXPECT_EQ(failed.text, u"更新情報を確認できませんでした。\n\nThe answer is not a JSON object.");
    EXPECT_EQ(posted(check_release(check(QStringLiteral("o/huge"), true), lang)),
              info(QStringLiteral("更新情報を確認できませんでした。\n\n"
                                  "更新サーバーからの応答が 1 MiB を超えています。")));

    // The language changes while the answer is on its way: the message follows.
    ReleaseServer held({{latest_release_path(QStringLiteral("o/same")),
                         {200, release_body(QStringLiteral("v0.6.5")), {}}}},
                       std::nullopt, true);
    ASSERT_TRUE(held.running()) << held.error().toStdString();
    std::optional<WorkerMessage> message;
    std::thread worker([&] {
        message =
            check_release({held.base(), std::nullopt, QStringLiteral("o/same"), true, {}}, lang);
    });
    ASSERT_TRUE(held.wait_for_requests(1));
    lang.store(Language::en);
    held.release_answers();
    worker.join();
    EXPECT_EQ(posted(message), LATEST);
}
