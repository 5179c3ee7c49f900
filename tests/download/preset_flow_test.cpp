#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/preset_bar.h"
#include "download/download_session.h"
#include "download/save_choices_panel.h"
#include "engine/tool_set.h"
#include "support/qt_printers.h"
#include "support/real_engine_flow.h"

using namespace Qt::StringLiterals;

namespace {

// ffprobe's format name and the file's streams as "<type>:<codec>".
QStringList probed(const QString& path) {
    const ToolRun run =
        run_tool(u"ffprobe"_s,
                 {u"-v"_s, u"error"_s, u"-show_entries"_s,
                  u"format=format_name:stream=codec_type,codec_name"_s, u"-of"_s, u"json"_s, path});
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    QStringList found{root[u"format"_s][u"format_name"_s].toString()};
    for (const QJsonValue stream : root[u"streams"_s].toArray())
        found << stream[u"codec_type"_s].toString() + u':' + stream[u"codec_name"_s].toString();
    return found;
}

class PresetFlow : public RealEngineFlow {
protected:
    void save_preset(const QString& name) {
        app->preset_bar->save_action->trigger();
        QInputDialog* dialog = app->preset_bar->name_dialog();
        ASSERT_TRUE(dialog);
        dialog->setTextValue(name);
        dialog->accept();
        ASSERT_TRUE(wait_until([&] { return !app->preset_bar->name_dialog(); }));
    }

    void pick(const QString& name) {
        QComboBox* combo = app->preset_bar->combo;
        const int index = combo->findText(name);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
};

} // namespace

// "Podcast as MP3 into Music" picked in one click: the page's sound is saved as an MP3 in the
// preset's folder, without the cover the other preset embeds.
TEST_F(PresetFlow, APresetChoosingMp3SavesTheSoundAsMp3InItsFolder) {
    start();
    const QString music = file(u"Music"_s);
    SaveChoices mp3;
    mp3.audio = AudioFormat::mp3;
    mp3.audio_kbps = 128;
    app->dest_var.set(music);
    app->thumb_var.set(false);
    app->choices_panel->set_choices(mp3);
    save_preset(u"Podcast"_s);
    app->dest_var.set(destination.path());
    app->thumb_var.set(true);
    app->choices_panel->set_choices(SaveChoices{});
    save_preset(u"Video"_s);

    pick(u"Podcast"_s);
    analyse(u"/watch/audio"_s);
    download();
    ASSERT_EQ(app->downloads->model().rows().size(), 1U);
    EXPECT_TRUE(app->downloads->model().rows().front().job.choices == mp3);
    const QStringList saved = QDir(music).entryList({u"*.mp3"_s}, QDir::Files);
    ASSERT_EQ(saved.size(), 1) << log().toStdString();
    EXPECT_EQ(probed(QDir(music).filePath(saved.front())), (QStringList{u"mp3"_s, u"audio:mp3"_s}))
        << log().toStdString();
    EXPECT_TRUE(
        QDir(destination.path()).entryList({u"*.m4a"_s, u"*.mp3"_s}, QDir::Files).isEmpty());
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
}
