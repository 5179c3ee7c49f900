#include <gtest/gtest.h>
#include <limits>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/analysis_messages.h"
#include "download/download_list_file.h"
#include "download/download_session.h"
#include "download/save_choices_dialog.h"
#include "download/save_choices_panel.h"
#include "download/save_choices_rules.h"
#include "persistence/json_document.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/save_choices_sample.h"
#include "support/testbench.h"

using namespace Qt::StringLiterals;

namespace {

const QString VIDEO_URL = u"https://example.test/v"_s;

// The window's last analysis: a video of `duration` seconds (none when not given) with one
// format, answered as the analysis worker answers.
void analysed(App& app, std::optional<double> duration) {
    nlohmann::ordered_json document{{"title", "clip"}, {"uploader", "Tavrin Tester"}};
    if (duration)
        document["duration"] = *duration;
    FormatItem format;
    format.format_id = u"18"_s;
    format.height = 360;
    format.codec = u"H.264"_s;
    app.analysis->handle(
        {ANALYSIS_KIND,
         AnalysisResult{
             app.analysis->analysis_serial(), VIDEO_URL, document, {format}, std::nullopt}});
    app.url_var.set(VIDEO_URL);
    // The pause that typing the address starts is pushed beyond the test, so that no analysis
    // by the stand-in engine replaces the answer above.
    app.analysis->schedule(std::numeric_limits<int>::max());
}

// Tools that pass the check and an engine whose every run fails, so that a row stays in the
// list file.
bool fake_failing_tools(const ScratchAppDir& dir) {
    return write_fake_tool(dir.path(), u"yt-dlp"_s, "exit 1\n") &&
           write_fake_tool(dir.path(), u"ffmpeg"_s, "exit 0\n") &&
           write_fake_tool(dir.path(), u"ffprobe"_s, "exit 0\n");
}

SaveChoicesDialog* open_dialog(App& app) {
    app.choices_panel->more_btn->click();
    SaveChoicesDialog* dialog = app.choices_panel->dialog();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

void choose(QComboBox* combo, const QString& text) {
    combo->setCurrentIndex(combo->findText(text));
}

std::optional<nlohmann::ordered_json> settings_file(const ScratchAppDir& dir) {
    return parse_json_document(read_file(dir.file(u"settings.json"_s)));
}

} // namespace

// What the dialog accepts is shown beside More…, kept in settings.json but for the part, and
// carried by the row that Download adds into its job and the list file.
TEST(SaveChoicesWindow, TheDialogsChoicesReachTheRowAndTheListFile) {
#ifdef _WIN32
    GTEST_SKIP() << "its fake engine is a shell script";
#endif
    ScratchAppDir dir;
    ASSERT_TRUE(fake_failing_tools(dir));
    auto app = make_app(dir, "en_US");
    EXPECT_EQ(app->choices_panel->more_btn->text(), u"More…");
    EXPECT_TRUE(app->choices_panel->summary_label->text().isEmpty());
    analysed(*app, 10.0);
    app->dest_var.set(dir.file(u"out"_s));

    SaveChoicesDialog* dialog = open_dialog(*app);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), u"More choices");
    EXPECT_TRUE(dialog->part_group->isEnabled());
    EXPECT_FALSE(dialog->category_boxes.front()->isEnabled());
    dialog->start_edit->setText(u"0:01"_s);
    dialog->end_edit->setText(u"3"_s);
    choose(dialog->chapters_combo, u"Keep in the file"_s);
    choose(dialog->sponsor_combo, u"Remove the segments"_s);
    ASSERT_TRUE(dialog->category_boxes.front()->isEnabled());
    for (QCheckBox* box : dialog->category_boxes)
        box->setChecked(box->text() == u"Sponsor" || box->text() == u"Intro");
    choose(dialog->container_combo, u"MKV"_s);
    choose(dialog->audio_combo, u"FLAC"_s);
    EXPECT_FALSE(dialog->kbps_combo->isEnabled());
    choose(dialog->audio_combo, u"MP3"_s);
    EXPECT_TRUE(dialog->kbps_combo->isEnabled());
    choose(dialog->kbps_combo, u"256 kbit/s"_s);
    dialog->ok_btn->click();
    ASSERT_TRUE(wait_until([&] { return !app->choices_panel->dialog(); }));

    EXPECT_TRUE(app->choices_panel->choices() == chosen_save_choices());
    // A part is saved without chapters or SponsorBlock, which the summary leaves out while it is
    // set; they are kept for the videos that take no part.
    EXPECT_EQ(app->choices_panel->summary_label->text(), u"Part 0:01–0:03 · MKV · Sound MP3 256k");
    const std::optional<nlohmann::ordered_json> settings = settings_file(dir);
    ASSERT_TRUE(settings);
    EXPECT_EQ((*settings)["video_format"], "mkv");
    EXPECT_EQ((*settings)["sponsorblock_categories"], nlohmann::ordered_json({"sponsor", "intro"}));
    EXPECT_FALSE(settings->contains("clip_start") || settings->contains("clip_end"));

    BoxWatcher boxes;
    app->download_btn->click();
    ASSERT_EQ(app->downloads->model().rows().size(), 1U);
    EXPECT_TRUE(app->downloads->model().rows().front().job.choices == chosen_save_choices());
    const QString list_file = dir.file(QString::fromLatin1(DOWNLOAD_LIST_FILE_NAME));
    const auto kept = [&list_file]() -> std::optional<SaveChoices> {
        const std::optional<std::vector<DownloadRow>> rows =
            rows_from_document(read_file(list_file));
        if (!rows || rows->size() != 1)
            return std::nullopt;
        return rows->front().job.choices;
    };
    ASSERT_TRUE(wait_until([&] { return kept() == chosen_save_choices(); }, 10000))
        << read_file(list_file).toStdString();
    // The failing engine ends the run; the row stays in the file with its choices.
    ASSERT_TRUE(wait_until([&] { return !boxes.titles.isEmpty(); }, 30000));
    EXPECT_EQ(app->downloads->model().rows().front().state, RowState::failed);
    EXPECT_TRUE(wait_until([&] { return kept() == chosen_save_choices(); }));

    // Another video takes the kept choices but not the part.
    app->analysis->handle({ANALYSIS_KIND, AnalysisResult{app->analysis->analysis_serial(),
                                                         u"https://example.test/other"_s,
                                                         nlohmann::ordered_json{{"title", "o"}},
                                                         {},
                                                         std::nullopt}});
    EXPECT_TRUE(app->choices_panel->choices() == without_clip(chosen_save_choices()));
}

// The choices but the part come back at the next start, shown beside More… and in the dialog.
TEST(SaveChoicesWindow, TheChoicesButThePartComeBackAtTheNextStart) {
    ScratchAppDir dir;
    BoxWatcher boxes;
    {
        auto app = make_app(dir, "ja_JP");
        EXPECT_EQ(app->choices_panel->more_btn->text(), u"詳細…");
        analysed(*app, 10.0);
        SaveChoicesDialog* dialog = open_dialog(*app);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), u"保存の詳細");
        dialog->start_edit->setText(u"1"_s);
        choose(dialog->chapters_combo, u"チャプターごとに1ファイル"_s);
        choose(dialog->container_combo, u"WebM"_s);
        // Enter in a field is OK, as in the app's other dialogs.
        QTest::keyClick(dialog->end_edit, Qt::Key_Return);
        ASSERT_TRUE(wait_until([&] { return !app->choices_panel->dialog(); }));
        // The part is saved without its chapters, which the summary leaves out while it is set.
        EXPECT_EQ(app->choices_panel->summary_label->text(), u"範囲 0:01– · WebM");
    }
    auto app = make_app(dir, "ja_JP");
    SaveChoices expected;
    expected.chapters = ChapterWay::split;
    expected.container = VideoContainer::webm;
    EXPECT_TRUE(app->choices_panel->choices() == expected);
    EXPECT_EQ(app->choices_panel->summary_label->text(), u"チャプターごと · WebM");
    SaveChoicesDialog* dialog = open_dialog(*app);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->start_edit->text().isEmpty());
    EXPECT_EQ(dialog->container_combo->currentText(), u"WebM");
    // Nothing analysed: there is no video to take a part of.
    EXPECT_FALSE(dialog->part_group->isEnabled());
    dialog->defaults_btn->click();
    EXPECT_EQ(dialog->container_combo->currentText(), u"MP4");
    dialog->cancel_btn->click();
    EXPECT_TRUE(app->choices_panel->choices() == expected);
}

// A part that does not fit the video is refused before anything runs: in the dialog, which
// stays open and says why, and at Download, when the video it was chosen for turned out
// shorter when analysed again.
TEST(SaveChoicesWindow, APartThatDoesNotFitIsRefusedAndNothingStarts) {
    const struct {
        const char* locale;
        const char* past_end;
        const char* not_a_time;
        const char* title;
    } languages[] = {
        {"en_US", "The end (0:20) is past the end of the video, which lasts 0:10.",
         "“1:75” is not a time: write it as h:mm:ss, m:ss or a number of seconds.",
         "Part of the video"},
        {"ja_JP", "終了（0:20）が動画の長さ（0:10）を超えています。",
         "「1:75」は時刻として読めません。h:mm:ss、m:ss または秒数で入力してください。",
         "動画の一部"},
    };
    for (const auto& language : languages) {
        ScratchAppDir dir;
        BoxWatcher boxes;
        auto app = make_app(dir, language.locale);
        analysed(*app, 10.0);
        app->dest_var.set(dir.file(u"out"_s));
        SaveChoicesDialog* dialog = open_dialog(*app);
        ASSERT_TRUE(dialog);
        dialog->end_edit->setText(u"0:20"_s);
        dialog->ok_btn->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->problem_label->text(), QString::fromUtf8(language.past_end));
        EXPECT_FALSE(dialog->problem_label->isHidden());
        dialog->end_edit->setText(u"1:75"_s);
        dialog->ok_btn->click();
        EXPECT_EQ(dialog->problem_label->text(), QString::fromUtf8(language.not_a_time));
        EXPECT_TRUE(dialog->end_edit->hasFocus() || !dialog->isActiveWindow());
        dialog->cancel_btn->click();
        ASSERT_TRUE(wait_until([&] { return !app->choices_panel->dialog(); }));
        EXPECT_TRUE(app->choices_panel->choices() == SaveChoices{});

        // Analysed again without a length, the same video takes any part in order.
        analysed(*app, std::nullopt);
        dialog = open_dialog(*app);
        ASSERT_TRUE(dialog);
        dialog->start_edit->setText(u"5"_s);
        dialog->end_edit->setText(u"0:20"_s);
        dialog->ok_btn->click();
        ASSERT_TRUE(wait_until([&] { return !app->choices_panel->dialog(); }));
        analysed(*app, 10.0);
        EXPECT_EQ(app->choices_panel->choices().clip_end, 20.0);

        boxes.titles.clear();
        boxes.texts.clear();
        app->download_btn->click();
        EXPECT_EQ(boxes.titles, QStringList{QString::fromUtf8(language.title)});
        EXPECT_EQ(boxes.texts, QStringList{QString::fromUtf8(language.past_end)});
        EXPECT_TRUE(app->downloads->model().rows().empty());
        EXPECT_FALSE(app->cancel_btn->isEnabled());
        EXPECT_FALSE(QFileInfo::exists(dir.file(u"out"_s)));
    }
}

// The name template's field shows the analysed video's name as it is typed, or why a template
// is refused; OK refuses one that would leave the chosen folder, and a template accepted names
// the row's file in its subfolder.
TEST(SaveChoicesWindow, TheNameTemplateIsPreviewedAndOneThatLeavesTheFolderRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "its fake engine is a shell script";
#endif
    const struct {
        const char* locale;
        const char* preview;
        const char* parent;
        const char* summary;
    } languages[] = {
        {"en_US", "Preview: Tavrin Tester/clip.mp4",
         "“.” and “..” cannot name a folder: they would leave the chosen folder.",
         "Name %(uploader)s/%(title)s"},
        {"ja_JP", "例: Tavrin Tester/clip.mp4",
         "「.」や「..」は保存先フォルダの外を指すため、フォルダ名に使えません。",
         "名前 %(uploader)s/%(title)s"},
    };
    for (const auto& language : languages) {
        ScratchAppDir dir;
        ASSERT_TRUE(fake_failing_tools(dir));
        auto app = make_app(dir, language.locale);
        analysed(*app, 10.0);
        app->dest_var.set(dir.file(u"out"_s));
        SaveChoicesDialog* dialog = open_dialog(*app);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->name_edit->text().isEmpty());
        dialog->name_edit->setText(u"%(uploader)s/%(title)s"_s);
        EXPECT_EQ(dialog->name_preview_label->text(), QString::fromUtf8(language.preview));
        dialog->name_edit->setText(u"../%(title)s"_s);
        EXPECT_EQ(dialog->name_preview_label->text(), QString::fromUtf8(language.parent));
        dialog->ok_btn->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->problem_label->text(), QString::fromUtf8(language.parent));
        EXPECT_TRUE(dialog->name_edit->hasFocus() || !dialog->isActiveWindow());
        dialog->name_edit->setText(u"%(uploader)s/%(title)s"_s);
        dialog->ok_btn->click();
        ASSERT_TRUE(wait_until([&] { return !app->choices_panel->dialog(); }));
        EXPECT_EQ(app->choices_panel->choices().name_template, u"%(uploader)s/%(title)s"_s);
        EXPECT_EQ(app->choices_panel->summary_label->text(), QString::fromUtf8(language.summary));
        const std::optional<nlohmann::ordered_json> settings = settings_file(dir);
        ASSERT_TRUE(settings);
        EXPECT_EQ((*settings)["name_template"], "%(uploader)s/%(title)s");

        BoxWatcher boxes;
        app->download_btn->click();
        ASSERT_EQ(app->downloads->model().rows().size(), 1U);
        EXPECT_EQ(app->downloads->model().rows().front().job.file_name,
                  u"Tavrin Tester/clip.mp4"_s);
    }
}
