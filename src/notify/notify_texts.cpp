/*
 * Holds the notices', tray's and inhibitor's texts in Japanese and English and fills in their
 * numbers. Each function picks its side of a pair through `in_language` and replaces the names in
 * braces. Video titles and explanations are joined on as they are and never searched for such
 * names, so a title containing "{count}" stays whole.
 */
#include "notify/notify_texts.h"

#include "base/app_info.h"
#include "i18n/number_text.h"
#include "i18n/text_pair.h"

namespace {

// A name in braces must be spelled alike in both languages and in the `replace` call that fills
// it; one that differs would be shown to the user as it stands.
constexpr TextPair SAVED_TITLE{"ダウンロード完了", "Download complete"};
constexpr TextPair FAILED_TITLE{"ダウンロード失敗", "Download failed"};
constexpr TextPair ACCOUNT_TITLE{"ダウンロードがすべて終わりました", "All downloads have ended"};
constexpr TextPair ACCOUNT{"保存 {saved} 件、失敗 {failed} 件", "{saved} saved, {failed} failed"};
// This and the next begin with their own separator, because they are appended directly to ACCOUNT.
constexpr TextPair ACCOUNT_SKIPPED{"、スキップ {count} 件", ", {count} skipped"};
constexpr TextPair ACCOUNT_CANCELLED{"、キャンセル {count} 件", ", {count} cancelled"};
constexpr TextPair PROGRESS{"ダウンロード中: {ended}/{total} 件終了 ({percent}%)",
                            "Downloading: {ended} of {total} ended ({percent}%)"};
// The ampersand marks the key that chooses the entry, the same letter in both languages.
constexpr TextPair SHOW_WINDOW{"ウィンドウを表示(&S)", "&Show Window"};
constexpr TextPair STOP_ALL{"すべて停止(&T)", "S&top All"};
constexpr TextPair QUIT{"終了(&Q)", "&Quit"};
constexpr TextPair KEEP_IN_TRAY{"ウィンドウを閉じてもトレイで動作を続ける(&K)",
                                "&Keep running in the tray when the window is closed"};
constexpr TextPair INHIBIT_REASON{"ダウンロード中です", "Downloads are running"};

QString with_count(Language language, TextPair pair, int count) {
    return in_language(language, pair).replace(QStringLiteral("{count}"), QString::number(count));
}

} // namespace

Notice saved_notice(Language language, const QString& video_title) {
    return {in_language(language, SAVED_TITLE), video_title};
}

Notice failed_notice(Language language, const QString& video_title, const QString& explanation) {
    // The text stays plain here; escaping it for a service that reads markup is left to the
    // notifier.
    return {in_language(language, FAILED_TITLE), video_title + u'\n' + explanation};
}

// Saved and failed are given even at zero, the others only above it: 3 saved, 0 failed, 2 skipped
// and none cancelled read "3 saved, 0 failed, 2 skipped".
Notice account_notice(Language language, const BatchAccount& account) {
    QString body = in_language(language, ACCOUNT)
                       .replace(QStringLiteral("{saved}"), QString::number(account.saved))
                       .replace(QStringLiteral("{failed}"), QString::number(account.failed));
    if (account.skipped > 0)
        body += with_count(language, ACCOUNT_SKIPPED, account.skipped);
    if (account.cancelled > 0)
        body += with_count(language, ACCOUNT_CANCELLED, account.cancelled);
    return {in_language(language, ACCOUNT_TITLE), body};
}

// `percent` is not `ended` over `total`, since running rows count in part: 2 of 4 ended can stand
// beside 62.5.
QString progress_tooltip(Language language, int ended, int total, double percent) {
    return QString::fromUtf8(APP_NAME) + u'\n' +
           in_language(language, PROGRESS)
               .replace(QStringLiteral("{ended}"), QString::number(ended))
               .replace(QStringLiteral("{total}"), QString::number(total))
               .replace(QStringLiteral("{percent}"), one_decimal(percent));
}

QString show_window_text(Language language) {
    return in_language(language, SHOW_WINDOW);
}

QString stop_all_text(Language language) {
    return in_language(language, STOP_ALL);
}

QString quit_text(Language language) {
    return in_language(language, QUIT);
}

QString keep_in_tray_text(Language language) {
    return in_language(language, KEEP_IN_TRAY);
}

QString inhibit_reason_text(Language language) {
    return in_language(language, INHIBIT_REASON);
}
