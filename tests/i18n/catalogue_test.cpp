#include <gtest/gtest.h>

#include "i18n/catalogue.h"
#include "support/qt_printers.h"

// The forty-six texts of the window, three for saving the sound alone, sixteen for lists,
// seventeen for the download list, ten for subtitles, eleven for the Options window and four
// for files of links.
TEST(Catalogue, BothTablesHoldTheSameHundredAndSevenKeys) {
    const auto& ja = I18N().value(QStringLiteral("ja"));
    const auto& en = I18N().value(QStringLiteral("en"));
    EXPECT_EQ(ja.size(), 107);
    EXPECT_EQ(en.size(), 107);
    for (auto it = ja.cbegin(); it != ja.cend(); ++it)
        EXPECT_TRUE(en.contains(it.key())) << it.key().toStdString();
}

TEST(Catalogue, LooksUpTextsExactlyAsWritten) {
    struct Case {
        const char* code;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"ja", "ready", "待機中"},
        {"en", "ready", "Ready"},
        {"ja", "title", "タイトル: "},
        {"en", "uploader", "Uploader: "},
        {"ja", "choose", "選択…"},
        {"en", "analyzing", "Analyzing video…"},
        {"ja", "formats", "利用可能な映像形式（選択してダウンロード）"},
        {"en", "analysis_done", "Analysis complete: {count} video formats"},
        {"ja", "cookie_note", "※ bot確認が出る動画では、ログイン済みブラウザを選択"},
        {"en", "licenses", "Terms & Licenses"},
        {"en", "audio_only", "Audio only"},
        {"ja", "audio_only", "音声のみ"},
        {"en", "analysis_done_audio", "Analysis complete: {count} audio formats"},
        {"ja", "analysis_done_audio", "解析完了：{count}種類の音声形式"},
        {"en", "extracting", "Extracting audio…"},
        {"ja", "extracting", "音声を抽出中…"},
        {"en", "playlist_videos", "Videos in the List (tick the ones to download)"},
        {"ja", "playlist_videos", "リスト内の動画（チェックした動画をダウンロード）"},
        {"en", "quality_audio", "Audio only (M4A)"},
        {"ja", "quality_audio", "音声のみ（M4A）"},
        {"en", "video_count", "Videos: "},
        {"ja", "video_count", "動画数: "},
        {"en", "analysis_done_playlist", "Analysis complete: {count} videos"},
        {"ja", "analysis_done_playlist", "解析完了：{count}本の動画"},
        {"en", "downloads", "Downloads"},
        {"ja", "downloads", "ダウンロード一覧"},
        {"en", "clear_finished", "Clear Finished"},
        {"ja", "clear_finished", "終了分を消去"},
        {"en", "at_once", "At once"},
        {"ja", "at_once", "同時ダウンロード数"},
        {"en", "saved_as", "Saved as"},
        {"ja", "saved_as", "保存形式"},
        {"en", "eta_left", "{eta} left"},
        {"ja", "eta_left", "残り{eta}"},
        {"en", "skipped_exists", "Skipped (file exists)"},
        {"ja", "skipped_exists", "スキップ（同名ファイルあり）"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(translate(QString::fromLatin1(c.code), QString::fromLatin1(c.key)),
                  QString::fromUtf8(c.text))
            << c.code << ' ' << c.key;
}

TEST(Catalogue, EllipsisIsOneCharacterEverywhere) {
    for (const auto& table : I18N())
        for (const QString& text : table)
            EXPECT_FALSE(text.contains(QStringLiteral("..."))) << text.toStdString();
    EXPECT_TRUE(translate(Language::en, QStringLiteral("starting")).endsWith(QChar(0x2026)));
}

TEST(Catalogue, UnknownKeyGivesTheKeyAndUnknownLanguageGivesEnglish) {
    EXPECT_EQ(translate(Language::ja, QStringLiteral("no_such_key")), u"no_such_key");
    EXPECT_EQ(translate(QStringLiteral("fr"), QStringLiteral("cancel")), u"Cancel");
    EXPECT_EQ(translate(QStringLiteral("fr"), QStringLiteral("nope")), u"nope");
}
