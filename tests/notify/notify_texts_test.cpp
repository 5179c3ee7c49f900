/*
 * Checks the wording of the notices and menu texts in English and Japanese, calling the text
 * functions directly with no window or bus.
 */
#include <gtest/gtest.h>

#include "notify/notify_texts.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

TEST(NotifyTexts, TheAccountNamesWhatThereIs) {
    struct Case {
        BatchAccount account;
        Language language;
        QString body;
    };
    // The counts stand in the order saved, failed, skipped, cancelled. The first two are named
    // even at zero, the others only above it: {12, 1, 0, 0} gives two parts, {0, 0, 2, 3} all
    // four.
    const Case cases[] = {
        {{12, 1, 0, 0}, Language::en, u"12 saved, 1 failed"_s},
        {{12, 1, 0, 0}, Language::ja, u"保存 12 件、失敗 1 件"_s},
        {{0, 0, 2, 3}, Language::en, u"0 saved, 0 failed, 2 skipped, 3 cancelled"_s},
        {{1, 0, 2, 3}, Language::ja, u"保存 1 件、失敗 0 件、スキップ 2 件、キャンセル 3 件"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(account_notice(c.language, c.account).body, c.body);
    EXPECT_EQ(account_notice(Language::en, {}).title, u"All downloads have ended"_s);
    EXPECT_EQ(account_notice(Language::ja, {}).title, u"ダウンロードがすべて終わりました"_s);
}

TEST(NotifyTexts, EveryTextExistsInBothLanguages) {
    // Each text is a plain function of the language, so one loop covers them; the inequality
    // catches a text left the same in both.
    for (QString (*text)(Language) :
         {show_window_text, stop_all_text, quit_text, keep_in_tray_text, inhibit_reason_text}) {
        EXPECT_FALSE(text(Language::en).isEmpty());
        EXPECT_FALSE(text(Language::ja).isEmpty());
        EXPECT_NE(text(Language::en), text(Language::ja));
    }
    EXPECT_EQ(failed_notice(Language::ja, u"猫"_s, u"非公開です。"_s).title, u"ダウンロード失敗"_s);
    EXPECT_EQ(saved_notice(Language::ja, u"猫"_s).title, u"ダウンロード完了"_s);
}

} // namespace
