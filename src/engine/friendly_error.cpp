#include "engine/friendly_error.h"

#include <initializer_list>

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

// In order of precedence; every phrase of a rule must occur, anywhere.
const Rule RULES[] = {
    {{"sign in to confirm", "not a bot"},
     {"YouTubeからbot確認を求められました。\n\n上部の『YouTube認証Cookie』で、YouTubeにログイン済み"
      "のFirefox / "
      "Chrome / Edgeを選び、再解析してください。",
      "YouTube requested bot verification.\n\nSelect Firefox / Chrome / Edge signed in to YouTube "
      "under 'YouTube Cookies', then analyze the URL again."}},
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

constexpr TextPair GENERAL{"処理に失敗しました。下部のログに詳細を表示しました。",
                           "The operation failed. Details are shown in the log below."};

} // namespace

QString friendly_error(const QString& text, Language language) {
    const QString lowered = text.toLower();
    for (const Rule& rule : RULES) {
        bool all = true;
        for (const char* phrase : rule.phrases)
            all = all && lowered.contains(QLatin1String(phrase));
        if (all)
            return in_language(language, rule.explanation);
    }
    return in_language(language, GENERAL);
}
