#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QTreeWidget>

#include "analysis/analysis_messages.h"
#include "analysis/analysis_session.h"
#include "analysis/playlist_model.h"
#include "analysis/playlist_page.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"

using namespace Qt::StringLiterals;

namespace {

PlaylistResult list_of(int count, int serial) {
    PlaylistResult result{serial,
                          u"https://site.test/list"_s,
                          nlohmann::ordered_json::parse(R"({"_type": "playlist",
        "title": "A list 日本語", "uploader": "", "channel": "Someone's channel"})"),
                          {}};
    for (int number = 1; number <= count; ++number)
        result.entries.push_back({QStringLiteral("https://site.test/v%1").arg(number),
                                  QStringLiteral("Video %1").arg(number), u"0:04"_s,
                                  QStringLiteral("Video %1").arg(number)});
    return result;
}

QPushButton* button(const App& app, const QString& text) {
    for (QPushButton* candidate : app.findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// Posts `message` as the analysis worker would, and waits until the drain has handled it.
void answer(App& app, WorkerMessage message) {
    static int answers = 0;
    const QString marker = QStringLiteral("answered %1").arg(++answers);
    app.q->post(std::move(message));
    app.q->post({"log", marker});
    ASSERT_TRUE(wait_until([&] { return app.log->toPlainText().endsWith(marker + u'\n'); }));
}

} // namespace

// Posted as the analysis worker posts it, without an engine.
TEST(PlaylistView, AListTakesTheFormatListsPlaceEveryVideoTicked) {
    ScratchAppDir dir;
    const auto app = make_app(dir, "en_US");
    app->url_var.set(u"https://site.test/list"_s);
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    const int tree_height = app->format_tree->height();
    answer(*app, {"playlist", list_of(12, app->analysis->analysis_serial())});
    ASSERT_TRUE(app->_showing_playlist());
    EXPECT_EQ(app->title_var.get(), u"Title: A list 日本語");
    EXPECT_EQ(app->channel_var.get(), u"Uploader: Someone's channel");
    EXPECT_EQ(app->duration_var.get(), u"Videos: 12");
    EXPECT_EQ(app->status_var.get(), u"Analysis complete: 12 videos");
    EXPECT_EQ(app->fmtframe->title(), u"Videos in the List (tick the ones to download)");
    EXPECT_EQ(app->playlist_page->view()->accessibleName(), app->fmtframe->title());
    EXPECT_EQ(app->playlist_page->model()->rowCount(), 12);
    EXPECT_EQ(app->playlist_page->model()->checked_count(), 12U);
    EXPECT_EQ(app->playlist_page->model()->headerData(1, Qt::Horizontal).toString(), u"Title");
    EXPECT_TRUE(app->playlist_page->view()->isVisible());
    EXPECT_FALSE(app->format_tree->isVisible());
    EXPECT_TRUE(app->download_btn->isEnabled());
    // The frame keeps the format list's natural height.
    EXPECT_EQ(app->format_pages->height(), tree_height);
    QStringList qualities;
    for (int index = 0; index < app->playlist_page->quality_box()->count(); ++index)
        qualities << app->playlist_page->quality_box()->itemText(index);
    EXPECT_EQ(qualities, (QStringList{u"Best"_s, u"Up to 1080p"_s, u"Up to 720p"_s, u"Up to 480p"_s,
                                      u"Audio only (M4A)"_s}));

    // Space ticks or clears the current video whichever of its cells has the focus.
    app->playlist_page->view()->setCurrentIndex(app->playlist_page->model()->index(1, 1));
    QTest::keyClick(app->playlist_page->view(), Qt::Key_Space);
    EXPECT_EQ(app->playlist_page->model()->checked_count(), 11U);
    EXPECT_EQ(app->playlist_page->model()
                  ->data(app->playlist_page->model()->index(1, 0), Qt::CheckStateRole)
                  .toInt(),
              Qt::Unchecked);
    QTest::keyClick(app->playlist_page->view(), Qt::Key_Space);
    EXPECT_EQ(app->playlist_page->model()->checked_count(), 12U);

    QPushButton* none = button(*app, u"Uncheck All"_s);
    ASSERT_NE(none, nullptr);
    none->click();
    EXPECT_EQ(app->playlist_page->model()->checked_count(), 0U);
    // With nothing ticked Download asks for a tick and starts nothing.
    BoxWatcher boxes;
    app->download_btn->click();
    EXPECT_EQ(boxes.titles, QStringList{u"Videos"_s});
    EXPECT_EQ(boxes.texts, QStringList{u"Please tick at least one video in the list."_s});
    EXPECT_FALSE(app->cancel_btn->isEnabled());
    button(*app, u"Check All"_s)->click();
    EXPECT_EQ(app->playlist_page->model()->checked_count(), 12U);

    // An analysis start empties the place; a video brings the format list back.
    app->_clear_formats();
    EXPECT_FALSE(app->_showing_playlist());
    EXPECT_EQ(app->playlist_page->model()->rowCount(), 0);
    EXPECT_EQ(app->fmtframe->title(), u"Available Video Formats (select one to download)");
    FormatItem format;
    format.format_id = u"18"_s;
    format.height = 360;
    format.codec = u"H.264"_s;
    format.acodec = u"mp4a.40.2"_s;
    app->_fill_playlist(list_of(3, 0).entries);
    answer(*app, {"analysis", AnalysisResult{app->analysis->analysis_serial(),
                                             {},
                                             nlohmann::ordered_json::parse(R"({"title": "v"})"),
                                             {format},
                                             std::nullopt}});
    EXPECT_FALSE(app->_showing_playlist());
    EXPECT_EQ(app->format_tree->topLevelItemCount(), 1);
    EXPECT_EQ(app->duration_var.get(), u"Duration: 0:00");
}

// A list of none: shown, nothing to download; a stale list is dropped like a stale video.
TEST(PlaylistView, AnEmptyListAndAStaleOne) {
    ScratchAppDir dir;
    const auto app = make_app(dir, "en_US");
    answer(*app, {"playlist", list_of(0, app->analysis->analysis_serial())});
    EXPECT_TRUE(app->_showing_playlist());
    EXPECT_EQ(app->status_var.get(), u"Analysis complete: 0 videos");
    EXPECT_FALSE(app->download_btn->isEnabled());
    // The answer of an analysis before the latest.
    answer(*app, {"playlist", list_of(3, app->analysis->analysis_serial() - 1)});
    EXPECT_EQ(app->playlist_page->model()->rowCount(), 0);
    EXPECT_EQ(app->duration_var.get(), u"Videos: 0");
}

TEST(PlaylistView, JapaneseTexts) {
    ScratchAppDir dir;
    const auto app = make_app(dir, "ja_JP.UTF-8");
    answer(*app, {"playlist", list_of(2, app->analysis->analysis_serial())});
    EXPECT_EQ(app->duration_var.get(), u"動画数: 2");
    EXPECT_EQ(app->status_var.get(), u"解析完了：2本の動画");
    EXPECT_EQ(app->fmtframe->title(), u"リスト内の動画（チェックした動画をダウンロード）");
    EXPECT_EQ(app->playlist_page->quality_box()->itemText(0), u"最高画質");
    EXPECT_EQ(app->playlist_page->quality_box()->itemText(4), u"音声のみ（M4A）");
    EXPECT_NE(button(*app, u"すべてチェック"_s), nullptr);
    EXPECT_NE(button(*app, u"チェックをすべて外す"_s), nullptr);
    EXPECT_EQ(app->playlist_page->model()->headerData(2, Qt::Horizontal).toString(), u"長さ");
}
