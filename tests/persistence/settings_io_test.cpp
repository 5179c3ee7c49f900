#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "analysis/playlist_page.h"
#include "support/app_fixture.h"
#include "support/files.h"
#include "support/read_only_folder.h"

namespace {

nlohmann::ordered_json saved_settings(const ScratchAppDir& dir) {
    const QByteArray bytes = read_file(dir.file(QStringLiteral("settings.json")));
    return nlohmann::ordered_json::parse(bytes.toStdString(), nullptr, false);
}

std::vector<std::string> member_names(const nlohmann::ordered_json& object) {
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items())
        names.push_back(name);
    return names;
}

// Accepts the message box that the next action opens; its text lands in `text`.
void accept_next_box(QString& text) {
    QTimer::singleShot(0, [&text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
        }
    });
}

} // namespace

// The nine members, then the quality choice for lists, the number at once, subtitles, the
// network options, how the history is kept, the clipboard watch, the tray choice and the save
// choices.
TEST(SettingsIo, FirstStartUsesDefaultsAndCloseWritesAllNineMembers) {
    ScratchAppDir dir;
    auto app = make_app(dir, "en_US");
    EXPECT_EQ(app->dest_var.get(), QDir::toNativeSeparators(QDir::homePath() + u"/Downloads"));
    EXPECT_TRUE(app->thumb_var.get());
    EXPECT_EQ(app->cookie_var.get(), u"Firefox");
    EXPECT_EQ(app->app_cfg, default_app_config());
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("settings.json"))));

    app->close();
    const auto saved = saved_settings(dir);
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(member_names(saved), (std::vector<std::string>{"destination",
                                                             "embed_thumbnail",
                                                             "cookie_browser",
                                                             "language",
                                                             "window_state",
                                                             "window_geometry",
                                                             "skipped_update_version",
                                                             "update_later_version",
                                                             "update_later_date",
                                                             "playlist_quality",
                                                             "parallel_downloads",
                                                             "subtitle_language",
                                                             "subtitle_way",
                                                             "proxy",
                                                             "proxy_password",
                                                             "speed_limit",
                                                             "parallel_connections",
                                                             "keep_history",
                                                             "history_days",
                                                             "watch_clipboard",
                                                             "keep_in_tray",
                                                             "chapters",
                                                             "sponsorblock",
                                                             "sponsorblock_categories",
                                                             "video_format",
                                                             "audio_format",
                                                             "audio_kbps",
                                                             "name_template",
                                                             "presets",
                                                             "default_preset"}));
    EXPECT_EQ(saved["parallel_downloads"], 1);
    EXPECT_EQ(saved["keep_history"], true);
    EXPECT_EQ(saved["history_days"], 0);
    EXPECT_EQ(saved["watch_clipboard"], false);
    EXPECT_EQ(saved["proxy"], "");
    EXPECT_EQ(saved["speed_limit"], "");
    EXPECT_EQ(saved["parallel_connections"], 4);
    EXPECT_EQ(saved["keep_in_tray"], false);
    EXPECT_EQ(saved["playlist_quality"], "best");
    EXPECT_EQ(saved["language"], "en");
    EXPECT_EQ(saved["cookie_browser"], "Firefox");
    EXPECT_EQ(saved["embed_thumbnail"], true);
}

TEST(SettingsIo, SavedValuesComeBackAndUnknownMembersAreDropped) {
    ScratchAppDir dir;
    write_file(
        dir.file(QStringLiteral("settings.json")),
        R"({"destination": "/srv/動画", "embed_thumbnail": "", "cookie_browser": "使用しない",
                   "language": "ja", "hand_added": 1})");
    auto app = make_app(dir, "en_US");
    EXPECT_EQ(app->dest_var.get(), u"/srv/動画");
    EXPECT_FALSE(app->thumb_var.get());
    EXPECT_FALSE(app->findChild<QCheckBox*>()->isChecked());
    EXPECT_EQ(app->cookie_var.get(), u"None");
    EXPECT_EQ(app->lang.load(), Language::ja);
    EXPECT_EQ(app->status_var.get(), u"待機中");
    // A window built in Japanese shows the saved "None" although its entry reads "使用しない".
    const QComboBox* cookie_combo = app->findChildren<QComboBox*>().front();
    EXPECT_EQ(cookie_combo->currentIndex(), -1);
    EXPECT_EQ(cookie_combo->placeholderText(), u"None");

    app->close();
    const auto saved = saved_settings(dir);
    EXPECT_FALSE(saved.contains("hand_added"));
    EXPECT_EQ(saved["cookie_browser"], "None");
    EXPECT_EQ(saved["destination"], "/srv/動画");
}

TEST(SettingsIo, PublisherConfigurationIsReadAndNeverWritten) {
    ScratchAppDir dir;
    const QByteArray config = R"({"github_repo": "tavrin/app", "auto_check_updates": false})";
    write_file(dir.file(QStringLiteral("app_config.json")), config);
    auto app = make_app(dir);
    EXPECT_EQ(app->app_cfg["github_repo"], "tavrin/app");
    EXPECT_EQ(app->app_cfg["auto_check_updates"], false);
    EXPECT_EQ(app->app_cfg["support_url"], "");
    app->close();
    EXPECT_EQ(read_file(dir.file(QStringLiteral("app_config.json"))), config);
}

TEST(SettingsIo, FailedSaveLeavesThePreviousFileWholeAndSaysNothing) {
    ScratchAppDir dir;
    const QByteArray previous = R"({"destination": "/kept"})";
    write_file(dir.file(QStringLiteral("settings.json")), previous);
    auto app = make_app(dir);
    app->dest_var.set(QStringLiteral("/changed"));
    {
        const ReadOnlyFolder read_only(dir.path());
        if (!read_only.active())
            GTEST_SKIP() << "cannot make a folder read-only here";
        app->_save_settings();
        EXPECT_EQ(read_file(dir.file(QStringLiteral("settings.json"))), previous);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(app->log->toPlainText().isEmpty());
    // The fields in memory are written at the next save that can write.
    app->_save_settings();
    EXPECT_EQ(saved_settings(dir)["destination"], "/changed");
}

TEST(SettingsIo, ChangingTheLanguageSavesItAndTellsInTheNewLanguage) {
    ScratchAppDir dir;
    auto app = make_app(dir, "ja_JP");
    // The drop-down that offers the two languages, wherever the window places it.
    QComboBox* lang_combo = nullptr;
    for (QComboBox* combo : app->findChildren<QComboBox*>())
        if (combo->count() == 2 && combo->itemText(0) == u"en" && combo->itemText(1) == u"jp")
            lang_combo = combo;
    ASSERT_TRUE(lang_combo);

    QString notice;
    accept_next_box(notice);
    lang_combo->setCurrentIndex(0);
    emit lang_combo->activated(0);
    EXPECT_EQ(notice, u"Language saved. Restart the application to apply it.");
    EXPECT_EQ(app->lang.load(), Language::en);
    EXPECT_EQ(saved_settings(dir)["language"], "en");
    EXPECT_EQ(app->findChildren<QComboBox*>().front()->itemText(3), u"使用しない");

    // Picking the language already in use does nothing.
    QFile::remove(dir.file(QStringLiteral("settings.json")));
    emit lang_combo->activated(0);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("settings.json"))));

    accept_next_box(notice);
    lang_combo->setCurrentIndex(1);
    emit lang_combo->activated(1);
    EXPECT_EQ(notice, u"言語設定を保存しました。再起動すると反映されます。");
    EXPECT_EQ(saved_settings(dir)["language"], "ja");
}

// The choice shows in the list's drop-down at start and reaches the file at the next save.
TEST(SettingsIo, TheListQualityComesBackAndIsSavedWhenChanged) {
    ScratchAppDir dir;
    write_file(dir.file(QStringLiteral("settings.json")), R"({"playlist_quality": "up_to_720p"})");
    auto app = make_app(dir, "en_US");
    EXPECT_EQ(app->playlist_quality, ListQuality::up_to_720p);
    EXPECT_EQ(app->playlist_page->quality_box()->currentText(), u"Up to 720p");
    app->playlist_page->quality_box()->setCurrentIndex(4);
    EXPECT_EQ(app->playlist_quality, ListQuality::audio_m4a);
    EXPECT_EQ(saved_settings(dir)["playlist_quality"], "up_to_720p");
    app->_save_settings();
    EXPECT_EQ(saved_settings(dir)["playlist_quality"], "audio_m4a");
}
