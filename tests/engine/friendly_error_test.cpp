#include <gtest/gtest.h>
#include <optional>

#include "engine/friendly_error.h"
#include "i18n/catalogue.h"
#include "support/qt_printers.h"

namespace {

const QString BOT_EN = QStringLiteral(
    "YouTube requested bot verification.\n\nSelect Firefox / Chrome / Edge signed in to YouTube "
    "under 'YouTube Cookies', then analyze the URL again.");
const QString FORMAT_EN = QStringLiteral("The selected video format is currently unavailable. "
                                         "Analyze the video again and select another format from "
                                         "the list.");
const QString PRIVATE_EN = QStringLiteral(
    "This is a private video. Select browser cookies from an account that has access.");
const QString UNAVAILABLE_EN = QStringLiteral("The video could not be accessed. Check for regional "
                                              "restrictions, deletion, or sign-in requirements.");
const QString COOKIES_EN = QStringLiteral("Browser cookies could not be read. Close the selected "
                                          "browser and try again, or select a different browser.");
const QString GENERAL_EN =
    QStringLiteral("The operation failed. Details are shown in the log below.");
const QString NO_RUNTIME_EN = QStringLiteral(
    "No JavaScript runtime (Deno) was found, so most formats of this site cannot be read. Deno "
    "is missing from the tools folder: on Windows, run build_portable.bat again; on Linux, "
    "reinstall the package or place deno in the tools folder.");
const QString CHALLENGE_EN = QStringLiteral(
    "The site's JavaScript challenge could not be solved, so some formats are missing. Restart "
    "the app so that yt-dlp updates itself, then analyze the URL again. If it persists, renew "
    "Deno in the tools folder (on Windows, run build_portable.bat again).");

} // namespace

TEST(FriendlyError, RulesInOrderOfPrecedence) {
    struct Case {
        const char* text;
        const QString& expected;
    };
    const Case cases[] = {
        {"ERROR: [youtube] x: Sign in to confirm you’re not a bot. This helps protect", BOT_EN},
        {"SIGN IN TO CONFIRM that you are Not A Bot", BOT_EN},
        {"not a bot ... sign in to confirm (any order)", BOT_EN},
        {"Sign in to confirm your age", GENERAL_EN},
        {"Sign in to confirm your age; use --cookies-from-browser", COOKIES_EN},
        {"ERROR: Requested format is not available. Use --list-formats", FORMAT_EN},
        {"requested format is not available: private video", FORMAT_EN},
        {"ERROR: Private video. Sign in if you've been granted access", PRIVATE_EN},
        {"Private video; Video unavailable", PRIVATE_EN},
        {"ERROR: [youtube] abc: Video unavailable", UNAVAILABLE_EN},
        {"could not copy Chrome cookies database: browser locked", COOKIES_EN},
        // Today's engine, whose words for the browser's cookie store lack "browser".
        {"ERROR: could not find firefox cookies database in '/root/.mozilla/firefox'", COOKIES_EN},
        {"ERROR: Could not copy Chrome cookie database. See https://github.com/yt-dlp/yt-dlp/"
         "issues/7271 for more info",
         COOKIES_EN},
        {"ERROR: Private video; could not find edge cookies database", PRIVATE_EN},
        {"cookies: database locked", GENERAL_EN},
        {"failed to load cookies", GENERAL_EN},
        {"", GENERAL_EN},
        {"HTTP Error 403: Forbidden", GENERAL_EN},
        {"xxsign in to confirmxx xxnot a botxx", BOT_EN},
        // Today's engine without a runtime: its warning, then the failure it leads to.
        {"WARNING: [youtube] No supported JavaScript runtime could be found. Only deno is "
         "enabled by default; to use another runtime add  --js-runtimes RUNTIME[:PATH]  to your "
         "command/config.\nERROR: [youtube] x: Requested format is not available. Use "
         "--list-formats for a list of available formats",
         NO_RUNTIME_EN},
        {"WARNING: [youtube] x: n challenge solving failed: Some formats may be missing. Ensure "
         "you have a supported JavaScript runtime and challenge solver script distribution "
         "installed.\nERROR: [youtube] x: Requested format is not available.",
         CHALLENGE_EN},
        {"WARNING: [youtube] x: Signature solving failed: Some formats may be missing.",
         CHALLENGE_EN},
        {"Sign in to confirm you're not a bot; No supported JavaScript runtime could be found",
         BOT_EN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(friendly_error(QString::fromUtf8(c.text), Language::en), c.expected) << c.text;
}

TEST(FriendlyError, JapaneseTexts) {
    EXPECT_EQ(friendly_error(QStringLiteral("Sign in to confirm you're not a bot"), Language::ja),
              QStringLiteral(
                  "YouTubeからbot確認を求められました。\n\n上部の『YouTube認証Cookie』で、"
                  "YouTubeにログイン済みのFirefox / Chrome / Edgeを選び、再解析してください。"));
    EXPECT_EQ(
        friendly_error(QStringLiteral("Video unavailable"), Language::ja),
        QStringLiteral(
            "動画を取得できませんでした。地域制限、削除、ログイン条件などを確認してください。"));
    EXPECT_EQ(friendly_error(QString(), Language::ja),
              QStringLiteral("処理に失敗しました。下部のログに詳細を表示しました。"));
    EXPECT_EQ(friendly_error(QStringLiteral("No supported JavaScript runtime could be found."),
                             Language::ja),
              QStringLiteral(
                  "JavaScriptランタイム（Deno）が見つからないため、このサイトの形式の多くを取得"
                  "できません。toolsフォルダにDenoがありません。Windowsではbuild_portable.batを"
                  "もう一度実行してください。Linuxではパッケージを入れ直すか、toolsフォルダにdeno"
                  "を置いてください。"));
    EXPECT_EQ(friendly_error(QStringLiteral("n challenge solving failed"), Language::ja),
              QStringLiteral("サイトのJavaScriptチャレンジを解けなかったため、一部の形式を取得"
                             "できません。アプリを再起動してyt-dlpを更新してから再解析してください"
                             "。続く場合は、toolsフォルダのDenoを入れ直してください（Windowsでは"
                             "build_portable.batをもう一度実行）。"));
}

// A run that succeeded tells of the runtime only when the engine warned about it.
TEST(FriendlyError, JavaScriptWarningsOfASuccessfulRun) {
    const struct {
        const char* output;
        std::optional<QString> expected;
    } cases[] = {
        {"WARNING: [youtube] No supported JavaScript runtime could be found.", NO_RUNTIME_EN},
        {"[youtube] x: Downloading webpage\nWARNING: [youtube] x: n challenge solving failed: "
         "Some formats may be missing.",
         CHALLENGE_EN},
        {"WARNING: [youtube] x: Signature solving failed", CHALLENGE_EN},
        {"", std::nullopt},
        {"WARNING: [youtube] x: Some web client https formats have been skipped", std::nullopt},
        {"ERROR: Requested format is not available", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(javascript_warning_explanation(QString::fromUtf8(c.output), Language::en),
                  c.expected)
            << c.output;
}

TEST(FriendlyError, AnalysisFailedTextOfEitherLanguageIsGeneral) {
    for (const Language language : {Language::ja, Language::en})
        EXPECT_EQ(
            friendly_error(translate(language, QStringLiteral("analysis_failed")), Language::en),
            GENERAL_EN);
}

// With a proxy in use, the engine's failures to connect, as the 2023 engine (urllib) and
// today's (requests) word them, are the proxy's and name it; without one, or for a failure of
// the site's own, the usual rules hold.
TEST(FriendlyError, AProxyThatDoesNotAnswerIsNamed) {
    const QString proxy = QStringLiteral("127.0.0.1:9");
    const QString en = QStringLiteral(
        "The proxy 127.0.0.1:9 could not be reached or refused the connection. Check the "
        "proxy's address, user name and password under Options, or clear the proxy.");
    const QString ja =
        QStringLiteral("プロキシ 127.0.0.1:9 に接続できないか、接続を拒否されました。"
                       "オプションでプロキシのアドレス、ユーザー名とパスワードを確認するか、"
                       "プロキシを空欄にしてください。");
    const QString urllib = QStringLiteral(
        "ERROR: [TavrinTestbench] ok: Unable to download JSON metadata: <urlopen error [Errno "
        "111] Connection refused> (caused by URLError(ConnectionRefusedError(111, 'Connection "
        "refused')))");
    const QString requests = QStringLiteral(
        "ERROR: [x] ok: Unable to download JSON metadata: ('Unable to connect to proxy', "
        "NewConnectionError(...)) (caused by ProxyError(...))");
    const QString auth = QStringLiteral("HTTP Error 407: Proxy Authentication Required");
    for (const QString& text : {urllib, requests, auth}) {
        EXPECT_EQ(friendly_error(text, Language::en, proxy), en) << text.toStdString();
        EXPECT_EQ(friendly_error(text, Language::ja, proxy), ja) << text.toStdString();
    }
    EXPECT_EQ(friendly_error(urllib, Language::en),
              u"The operation failed. Details are shown in the log below.");
    EXPECT_EQ(friendly_error(QStringLiteral("Video unavailable"), Language::en, proxy),
              u"The video could not be accessed. Check for regional restrictions, deletion, or "
              u"sign-in requirements.");
}
