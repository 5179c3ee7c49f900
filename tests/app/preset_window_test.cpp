#include <gtest/gtest.h>
#include <limits>

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>

#include "analysis/analysis_messages.h"
#include "analysis/playlist_page.h"
#include "app/preset_bar.h"
#include "download/download_list_file.h"
#include "download/download_session.h"
#include "download/save_choices_panel.h"
#include "persistence/json_document.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/testbench.h"

using namespace Qt::StringLiterals;

namespace {

const QString VIDEO_URL = u"https://example.test/v"_s;

SaveChoices mp3_choices() {
    SaveChoices choices;
    choices.audio = AudioFormat::mp3;
    choices.audio_kbps = 128;
    choices.sponsor = SponsorWay::remove;
    choices.sponsor_categories = {u"sponsor"_s};
    return choices;
}

SaveChoices mkv_choices() {
    SaveChoices choices;
    choices.container = VideoContainer::mkv;
    choices.chapters = ChapterWay::keep;
    return choices;
}

// The window's fields set as a user sets them, More…'s choices as its dialog's OK leaves them.
void set_fields(App& app, const QString& folder, bool thumbnail, const SaveChoices& choices,
                ListQuality quality) {
    app.dest_var.set(folder);
    app.thumb_var.set(thumbnail);
    app.choices_panel->set_choices(choices);
    app.save_choices = choices;
    app.playlist_page->quality_box()->setCurrentIndex(static_cast<int>(quality));
}

// Answers the name's dialog that `action` opens with `name`.
bool name_through(App& app, QAction* action, const QString& name) {
    action->trigger();
    QInputDialog* dialog = app.preset_bar->name_dialog();
    if (!dialog || !dialog->isVisible())
        return false;
    dialog->setTextValue(name);
    dialog->accept();
    return wait_until([&] { return !app.preset_bar->name_dialog(); });
}

// A preset picked in the drop-down, as a click on its entry picks it.
void pick(App& app, const QString& name) {
    QComboBox* combo = app.preset_bar->combo;
    const int index = combo->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

QStringList names(const App& app) {
    QStringList shown;
    for (int i = 0; i < app.preset_bar->combo->count(); ++i)
        shown << app.preset_bar->combo->itemText(i);
    return shown;
}

std::optional<nlohmann::ordered_json> settings_file(const ScratchAppDir& dir) {
    return parse_json_document(read_file(dir.file(u"settings.json"_s)));
}

void analysed(App& app) {
    FormatItem format;
    format.format_id = u"18"_s;
    format.height = 360;
    format.codec = u"H.264"_s;
    app.analysis->handle({ANALYSIS_KIND, AnalysisResult{app.analysis->analysis_serial(),
                                                        VIDEO_URL,
                                                        nlohmann::ordered_json{{"title", "clip"}},
                                                        {format},
                                                        std::nullopt}});
    app.url_var.set(VIDEO_URL);
    app.analysis->schedule(std::numeric_limits<int>::max());
}

} // namespace

// Saved, picked again after another, renamed and deleted; an existing name asks before it is
// replaced and a name that cannot be one is refused.
TEST(PresetWindow, SavePickRenameAndDelete) {
    ScratchAppDir dir;
    BoxWatcher boxes(QMessageBox::No);
    auto app = make_app(dir, "en_US");
    EXPECT_EQ(app->preset_bar->manage_btn->text(), u"Presets");
    EXPECT_EQ(app->preset_bar->combo->placeholderText(), u"(no preset)");
    EXPECT_FALSE(app->preset_bar->rename_action->isEnabled());
    EXPECT_FALSE(app->preset_bar->delete_action->isEnabled());

    set_fields(*app, dir.file(u"Music"_s), false, mp3_choices(), ListQuality::audio_m4a);
    ASSERT_TRUE(name_through(*app, app->preset_bar->save_action, u"  Podcast  "_s));
    set_fields(*app, dir.file(u"Videos"_s), true, mkv_choices(), ListQuality::up_to_720p);
    ASSERT_TRUE(name_through(*app, app->preset_bar->save_action, u"Films"_s));
    EXPECT_EQ(names(*app), (QStringList{u"Podcast"_s, u"Films"_s}));
    EXPECT_EQ(app->preset_bar->combo->currentText(), u"Films");

    pick(*app, u"Podcast"_s);
    EXPECT_EQ(app->dest_var.get(), dir.file(u"Music"_s));
    EXPECT_FALSE(app->thumb_var.get());
    EXPECT_TRUE(app->choices_panel->choices() == mp3_choices());
    EXPECT_EQ(app->choices_panel->summary_label->text(), u"SponsorBlock: remove · Sound MP3 128k");
    EXPECT_EQ(app->playlist_quality, ListQuality::audio_m4a);
    EXPECT_EQ(app->playlist_page->quality_box()->currentIndex(),
              static_cast<int>(ListQuality::audio_m4a));
    pick(*app, u"Films"_s);
    EXPECT_EQ(app->dest_var.get(), dir.file(u"Videos"_s));
    EXPECT_TRUE(app->thumb_var.get());
    EXPECT_TRUE(app->choices_panel->choices() == mkv_choices());
    EXPECT_EQ(app->playlist_quality, ListQuality::up_to_720p);

    // The same name in other letters asks; No keeps the preset as it was, Yes replaces it.
    set_fields(*app, dir.file(u"Other"_s), true, SaveChoices{}, ListQuality::best);
    ASSERT_TRUE(name_through(*app, app->preset_bar->save_action, u"podcast"_s));
    EXPECT_EQ(
        boxes.texts,
        QStringList{
            u"A preset named “Podcast” exists already. Replace it with the current choices?"_s});
    pick(*app, u"Podcast"_s);
    EXPECT_EQ(app->dest_var.get(), dir.file(u"Music"_s));
    set_fields(*app, dir.file(u"Other"_s), true, SaveChoices{}, ListQuality::best);
    boxes.answer_with(QMessageBox::Yes);
    ASSERT_TRUE(name_through(*app, app->preset_bar->save_action, u"PODCAST"_s));
    EXPECT_EQ(names(*app), (QStringList{u"Podcast"_s, u"Films"_s}));
    pick(*app, u"Films"_s);
    pick(*app, u"Podcast"_s);
    EXPECT_EQ(app->dest_var.get(), dir.file(u"Other"_s));
    EXPECT_TRUE(app->choices_panel->choices() == SaveChoices{});

    boxes.texts.clear();
    ASSERT_TRUE(name_through(*app, app->preset_bar->save_action, u"   "_s));
    EXPECT_EQ(boxes.texts,
              QStringList{u"A preset's name is 1 to 60 characters, without control characters."_s});
    EXPECT_EQ(names(*app), (QStringList{u"Podcast"_s, u"Films"_s}));

    pick(*app, u"Films"_s);
    boxes.texts.clear();
    ASSERT_TRUE(name_through(*app, app->preset_bar->rename_action, u"Podcast"_s));
    EXPECT_EQ(boxes.texts, QStringList{u"Another preset is named “Podcast”."_s});
    ASSERT_TRUE(name_through(*app, app->preset_bar->rename_action, u"Movies"_s));
    EXPECT_EQ(names(*app), (QStringList{u"Podcast"_s, u"Movies"_s}));
    pick(*app, u"Movies"_s);
    EXPECT_TRUE(app->choices_panel->choices() == mkv_choices());

    boxes.texts.clear();
    boxes.answer_with(QMessageBox::No);
    app->preset_bar->delete_action->trigger();
    EXPECT_EQ(boxes.texts, QStringList{u"Delete the preset “Movies”?"_s});
    EXPECT_EQ(names(*app), (QStringList{u"Podcast"_s, u"Movies"_s}));
    boxes.answer_with(QMessageBox::Yes);
    app->preset_bar->delete_action->trigger();
    EXPECT_EQ(names(*app), QStringList{u"Podcast"_s});
    EXPECT_EQ(app->preset_bar->combo->currentIndex(), -1);

    // Kept in settings.json after the members that were there before.
    const std::optional<nlohmann::ordered_json> settings = settings_file(dir);
    ASSERT_TRUE(settings);
    std::vector<std::string> members;
    for (const auto& [name, value] : settings->items())
        members.push_back(name);
    ASSERT_GE(members.size(), 3U);
    EXPECT_EQ(members[members.size() - 3], "name_template");
    EXPECT_EQ(members[members.size() - 2], "presets");
    EXPECT_EQ(members.back(), "default_preset");
    ASSERT_EQ((*settings)["presets"].size(), 1U);
    EXPECT_EQ((*settings)["presets"][0]["name"], "Podcast");
}

// The preset marked for the start is applied at the next start with the same settings folder;
// its texts are in the window's language.
TEST(PresetWindow, TheDefaultIsAppliedAtTheNextStart) {
    ScratchAppDir dir;
    BoxWatcher boxes(QMessageBox::Yes);
    {
        auto app = make_app(dir, "ja_JP");
        EXPECT_EQ(app->preset_bar->manage_btn->text(), u"プリセット");
        EXPECT_EQ(app->preset_bar->save_action->text(), u"現在の選択を保存(&S)…");
        set_fields(*app, dir.file(u"音楽"_s), false, mp3_choices(), ListQuality::audio_m4a);
        ASSERT_TRUE(name_through(*app, app->preset_bar->save_action, u"ポッドキャスト"_s));
        EXPECT_FALSE(app->preset_bar->default_action->isChecked());
        app->preset_bar->default_action->trigger();
        EXPECT_TRUE(app->preset_bar->default_action->isChecked());
        set_fields(*app, dir.file(u"動画"_s), true, mkv_choices(), ListQuality::best);
        ASSERT_TRUE(name_through(*app, app->preset_bar->save_action, u"動画"_s));
        EXPECT_FALSE(app->preset_bar->default_action->isChecked());
        app->_save_settings();
    }
    {
        auto app = make_app(dir, "ja_JP");
        EXPECT_EQ(app->preset_bar->combo->currentText(), u"ポッドキャスト");
        EXPECT_TRUE(app->preset_bar->default_action->isChecked());
        EXPECT_EQ(app->dest_var.get(), dir.file(u"音楽"_s));
        EXPECT_FALSE(app->thumb_var.get());
        EXPECT_TRUE(app->choices_panel->choices() == mp3_choices());
        EXPECT_EQ(app->playlist_page->quality_box()->currentIndex(),
                  static_cast<int>(ListQuality::audio_m4a));
        // Renaming the default keeps it the default; deleting it leaves none.
        ASSERT_TRUE(name_through(*app, app->preset_bar->rename_action, u"音声"_s));
        EXPECT_EQ(app->default_preset, u"音声");
        app->preset_bar->delete_action->trigger();
        EXPECT_TRUE(app->default_preset.isEmpty());
    }
    auto app = make_app(dir, "ja_JP");
    EXPECT_EQ(app->preset_bar->combo->currentIndex(), -1);
    EXPECT_EQ(names(*app), QStringList{u"動画"_s});
}

// A row keeps the choices of the preset picked when it was added, whatever is picked after,
// in the list and in the list file across a restart.
TEST(PresetWindow, ARowKeepsItsPresetsChoices) {
#ifdef _WIN32
    GTEST_SKIP() << "its fake engine is a shell script";
#endif
    ScratchAppDir dir;
    ASSERT_TRUE(write_fake_tool(dir.path(), u"yt-dlp"_s, "exit 1\n") &&
                write_fake_tool(dir.path(), u"ffmpeg"_s, "exit 0\n") &&
                write_fake_tool(dir.path(), u"ffprobe"_s, "exit 0\n"));
    BoxWatcher boxes;
    {
        auto app = make_app(dir, "en_US");
        set_fields(*app, dir.file(u"Music"_s), false, mp3_choices(), ListQuality::audio_m4a);
        ASSERT_TRUE(name_through(*app, app->preset_bar->save_action, u"Podcast"_s));
        set_fields(*app, dir.file(u"Videos"_s), true, mkv_choices(), ListQuality::best);
        ASSERT_TRUE(name_through(*app, app->preset_bar->save_action, u"Films"_s));
        analysed(*app);
        pick(*app, u"Podcast"_s);
        app->download_btn->click();
        ASSERT_EQ(app->downloads->model().rows().size(), 1U);
        pick(*app, u"Films"_s);
        EXPECT_TRUE(app->choices_panel->choices() == mkv_choices());
        const DownloadRow& row = app->downloads->model().rows().front();
        EXPECT_TRUE(row.job.choices == mp3_choices());
        EXPECT_EQ(row.job.dest, dir.file(u"Music"_s));
        EXPECT_FALSE(row.job.embed_thumbnail);
        ASSERT_TRUE(wait_until([&] { return !boxes.titles.isEmpty(); }, 30000));
        const QString list_file = dir.file(QString::fromLatin1(DOWNLOAD_LIST_FILE_NAME));
        ASSERT_TRUE(wait_until(
            [&] {
                const std::optional<std::vector<DownloadRow>> rows =
                    rows_from_document(read_file(list_file));
                return rows && rows->size() == 1 && rows->front().job.choices == mp3_choices();
            },
            10000));
    }
    auto app = make_app(dir, "en_US");
    ASSERT_EQ(app->downloads->model().rows().size(), 1U);
    EXPECT_TRUE(app->downloads->model().rows().front().job.choices == mp3_choices());
    EXPECT_EQ(app->downloads->model().rows().front().job.dest, dir.file(u"Music"_s));
}
