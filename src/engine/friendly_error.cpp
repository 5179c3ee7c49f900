#include "engine/friendly_error.h"

#include <initializer_list>
#include <span>

#include "i18n/text_pair.h"

namespace {

struct Rule {
    std::initializer_list<const char*> phrases;
    TextPair explanation;
};

constexpr TextPair COOKIES{
    "ブラウザCookieの読み取りに失敗しました。対象ブラウザを一度終了して再試行するか、別のブラウザ"
    "を選んでください。",
    "Browser cookies could not be read. Close the selected browser and try again, or select a "
    "different browser."};

// The engine warns so before it fails for want of the formats a runtime would have given,
// such as "Requested format is not available".
constexpr TextPair NO_JAVASCRIPT_RUNTIME{
    "JavaScriptランタイム（Deno）が見つからないため、このサイトの形式の多くを取得できません。"
    "toolsフォルダにDenoがありません。Windowsではbuild_portable.batをもう一度実行してください。"
    "Linuxではパッケージを入れ直すか、toolsフォルダにdenoを置いてください。",
    "No JavaScript runtime (Deno) was found, so most formats of this site cannot be read. Deno "
    "is missing from the tools folder: on Windows, run build_portable.bat again; on Linux, "
    "reinstall the package or place deno in the tools folder."};

// The runtime ran, but the site's challenge was not solved: the engine's solver is out of
// date or the runtime is missing or too old.
constexpr TextPair CHALLENGE_FAILED{
    "サイトのJavaScriptチャレンジを解けなかったため、一部の形式を取得できません。"
    "アプリを再起動してyt-dlpを更新してから再解析してください。続く場合は、toolsフォルダのDenoを"
    "入れ直してください（Windowsではbuild_portable.batをもう一度実行）。",
    "The site's JavaScript challenge could not be solved, so some formats are missing. Restart "
    "the app so that yt-dlp updates itself, then analyze the URL again. If it persists, renew "
    "Deno in the tools folder (on Windows, run build_portable.bat again)."};

// Each list in order of precedence; every phrase of a rule must occur, anywhere.
const Rule BOT_RULES[] = {
    {{"sign in to confirm", "not a bot"},
     {"YouTubeからbot確認を求められました。\n\n上部の『YouTube認証Cookie』で、YouTubeにログイン済み"
      "のFirefox / "
      "Chrome / Edgeを選び、再解析してください。",
      "YouTube requested bot verification.\n\nSelect Firefox / Chrome / Edge signed in to YouTube "
      "under 'YouTube Cookies', then analyze the URL again."}},
};

// The engine's warnings about the JavaScript runtime, printed by runs that fail and by runs
// that succeed with formats missing.
const Rule JAVASCRIPT_RULES[] = {
    {{"no supported javascript runtime"}, NO_JAVASCRIPT_RUNTIME},
    // "n challenge solving failed" and "Signature solving failed".
    {{"challenge solving failed"}, CHALLENGE_FAILED},
    {{"signature solving failed"}, CHALLENGE_FAILED},
};

const Rule OTHER_RULES[] = {
    {{"requested format is not available"},
     {"選択した映像形式が現在取得できません。動画を再解析して、一覧から別の形式を選んでください。",
      "The selected video format is currently unavailable. Analyze the video again and select "
      "another format from the list."}},
    {{"private video"},
     {"非公開動画のため取得できません。アクセス権のあるブラウザCookieを選択してください。",
      "This is a private video. Select browser cookies from an account that has access."}},
    {{"video unavailable"},
     {"動画を取得できませんでした。地域制限、削除、ログイン条件などを確認してください。",
      "The video could not be accessed. Check for regional restrictions, deletion, or sign-in "
      "requirements."}},
    {{"cookies", "browser"}, COOKIES},
    // Current engines name the browser's cookie store without the word "browser", as in
    // "could not find firefox cookies database in ..." or "Could not copy Chrome cookie
    // database".
    {{"cookies database"}, COOKIES},
    {{"cookie database"}, COOKIES},
};

// "{proxy}" stands for the proxy's host and port.
constexpr TextPair PROXY_UNREACHABLE{
    "プロキシ {proxy} に接続できないか、接続を拒否されました。オプションでプロキシのアドレス、"
    "ユーザー名とパスワードを確認するか、プロキシを空欄にしてください。",
    "The proxy {proxy} could not be reached or refused the connection. Check the proxy's "
    "address, user name and password under Options, or clear the proxy."};

// What the engine's network layers say when the proxy is not there or turns the request away:
// the newer engines name the proxy, the older ones only the failed connection.
const char* const PROXY_PHRASES[] = {"proxy",
                                     "connection refused",
                                     "timed out",
                                     "no route to host",
                                     "network is unreachable",
                                     "name or service not known",
                                     "temporary failure in name resolution",
                                     "getaddrinfo failed",
                                     "tunnel connection failed",
                                     "connection reset"};

constexpr TextPair GENERAL{"処理に失敗しました。下部のログに詳細を表示しました。",
                           "The operation failed. Details are shown in the log below."};

// The explanation of the first rule whose phrases `lowered` all holds.
std::optional<TextPair> first_match(std::span<const Rule> rules, const QString& lowered) {
    for (const Rule& rule : rules) {
        bool all = true;
        for (const char* phrase : rule.phrases)
            all = all && lowered.contains(QLatin1String(phrase));
        if (all)
            return rule.explanation;
    }
    return std::nullopt;
}

} // namespace

QString friendly_error(const QString& text, Language language, const QString& proxy_host_port) {
    const QString lowered = text.toLower();
    if (!proxy_host_port.isEmpty())
        for (const char* phrase : PROXY_PHRASES)
            if (lowered.contains(QLatin1String(phrase)))
                return in_language(language, PROXY_UNREACHABLE)
                    .replace(QStringLiteral("{proxy}"), proxy_host_port);
    for (const std::span<const Rule> rules :
         {std::span<const Rule>(BOT_RULES), std::span<const Rule>(JAVASCRIPT_RULES),
          std::span<const Rule>(OTHER_RULES)})
        if (const std::optional<TextPair> explanation = first_match(rules, lowered))
            return in_language(language, *explanation);
    return in_language(language, GENERAL);
}

std::optional<QString> javascript_warning_explanation(const QString& engine_output,
                                                      Language language) {
    if (const std::optional<TextPair> explanation =
            first_match(JAVASCRIPT_RULES, engine_output.toLower()))
        return in_language(language, *explanation);
    return std::nullopt;
}
