#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "history/history_view.h"
#include "support/app_fixture.h"

using namespace Qt::StringLiterals;

namespace {

QStringList button_texts(const App& app) {
    QStringList texts;
    for (const QPushButton* button : app.findChildren<QPushButton*>())
        texts << QString(button->text()).replace(u"&&"_s, u"&"_s);
    return texts;
}

QStringList label_texts(const App& app) {
    QStringList texts;
    for (const QLabel* label : app.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

QStringList headings(const QTreeWidget* tree) {
    QStringList texts;
    for (int column = 0; column < tree->columnCount(); ++column)
        texts << tree->headerItem()->text(column);
    return texts;
}

} // namespace

TEST(MainWindow, EnglishWindowTextsAndInitialState) {
    ScratchAppDir dir;
    const auto app = make_app(dir, "en_US.UTF-8");
    EXPECT_EQ(app->windowTitle(), u"Tavrin Video Downloader v0.6.5");
    EXPECT_EQ(app->status_var.get(), u"Ready");
    EXPECT_TRUE(label_texts(*app).contains(u"Ready"));
    EXPECT_TRUE(label_texts(*app).contains(u"Tavrin Video Downloader  v0.6.5"));
    EXPECT_EQ(app->title_var.get(), u"Title: -");
    EXPECT_EQ(app->channel_var.get(), u"Uploader: -");
    EXPECT_EQ(app->duration_var.get(), u"Duration: -");
    EXPECT_EQ(app->preview_label->text(), u"Paste a URL to analyze automatically.");
    EXPECT_EQ(app->lang_var.get(), u"en");
    for (const char* text : {"Check for Updates", "Terms & Licenses", "Support Development",
                             "Paste", "Analyze Again", "Browse…", "Open", "Download", "Cancel"})
        EXPECT_TRUE(button_texts(*app).contains(QString::fromUtf8(text))) << text;

    EXPECT_FALSE(app->download_btn->isEnabled());
    EXPECT_FALSE(app->cancel_btn->isEnabled());
    EXPECT_TRUE(app->analyze_btn->isEnabled());
    EXPECT_TRUE(app->url_entry->text().isEmpty());
    EXPECT_EQ(app->format_tree->topLevelItemCount(), 0);
    EXPECT_TRUE(app->log->isReadOnly());
    EXPECT_TRUE(app->log->toPlainText().isEmpty());
    EXPECT_EQ(app->findChild<QProgressBar*>()->value(), 0);
}

TEST(MainWindow, JapaneseWindowTexts) {
    ScratchAppDir dir;
    const auto app = make_app(dir, "ja_JP.UTF-8");
    EXPECT_EQ(app->status_var.get(), u"待機中");
    EXPECT_TRUE(label_texts(*app).contains(u"待機中"));
    EXPECT_EQ(app->title_var.get(), u"タイトル: -");
    EXPECT_EQ(app->lang_var.get(), u"jp");
    EXPECT_TRUE(button_texts(*app).contains(u"ダウンロード"));
    EXPECT_EQ(headings(app->format_tree), QStringList({u"解像度"_s, u"FPS"_s, u"映像形式"_s,
                                                       u"形式"_s, u"推定容量"_s, u"ID"_s}));
    QStringList cookie_entries;
    const auto* cookie_combo = app->findChildren<QComboBox*>().front();
    for (int i = 0; i < cookie_combo->count(); ++i)
        cookie_entries << cookie_combo->itemText(i);
    EXPECT_EQ(cookie_entries, QStringList({u"Firefox"_s, u"Chrome"_s, u"Edge"_s, u"使用しない"_s}));
}

TEST(MainWindow, FormatListColumns) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    EXPECT_EQ(headings(app->format_tree), QStringList({u"Resolution"_s, u"FPS"_s, u"Codec"_s,
                                                       u"Container"_s, u"Est. Size"_s, u"ID"_s}));
    const int widths[] = {110, 70, 110, 80, 120, 90};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(app->format_tree->columnWidth(column), widths[column]) << column;
    EXPECT_EQ(app->format_tree->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(app->format_tree->rootIsDecorated());
}

TEST(MainWindow, RowsStandTopToBottomInLayoutOrder) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    const auto top = [&app](const QWidget* widget) {
        return widget->mapTo(app.get(), QPoint(0, 0)).y();
    };
    const auto* dest_entry = app->findChildren<QLineEdit*>().at(1);
    const auto* progress = app->findChild<QProgressBar*>();
    const QWidget* order[] = {app->url_entry,    app->preview_label, app->format_tree, dest_entry,
                              app->download_btn, progress,           app->log};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(top(order[i - 1]), top(order[i])) << i;
    const auto middle = [&top](const QWidget* widget) {
        return top(widget) + widget->height() / 2;
    };
    EXPECT_NEAR(middle(app->download_btn), middle(app->cancel_btn), 1);
    EXPECT_LT(app->download_btn->x(), app->cancel_btn->x());
}

TEST(MainWindow, OnlyTheFormatListGrowsWithTheWindow) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    const int tree_before = app->format_tree->height();
    const int log_before = app->log->height();
    const int preview_before = app->preview_label->height();
    app->resize(app->width(), app->height() + 200);
    ASSERT_TRUE(wait_until([&] { return app->format_tree->height() > tree_before; }));
    EXPECT_EQ(app->format_tree->height(), tree_before + 200);
    EXPECT_EQ(app->log->height(), log_before);
    EXPECT_EQ(app->preview_label->height(), preview_before);
}

TEST(MainWindow, SizeAndMinimumSize) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    EXPECT_EQ(app->size(), QSize(980, 860));
    EXPECT_EQ(app->minimumSize(), QSize(860, 720));
}

// Texts from the network (titles, uploaders, error descriptions) are shown as
// they are, never interpreted as markup that could load other resources.
TEST(MainWindow, InformationLinesAndPreviewShowPlainText) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    app->title_var.set(u"Title: <img src=\"file:///etc/passwd\"><b>bold</b>"_s);
    const QLabel* title = nullptr;
    for (const QLabel* label : app->findChildren<QLabel*>())
        if (label->text() == app->title_var.get())
            title = label;
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(app->preview_label->textFormat(), Qt::PlainText);
}

// The history's filter has one clear button once its tab has shown, however often the tab
// comes back, and the button empties the filter.
TEST(MainWindow, TheHistoryFilterEmptiesWithItsClearButton) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    for (int showing = 0; showing < 2; ++showing) {
        app->log_tabs->setCurrentWidget(app->history_view);
        app->log_tabs->setCurrentIndex(0);
    }
    app->log_tabs->setCurrentWidget(app->history_view);
    QLineEdit* filter = app->history_view->filter();
    QTest::keyClicks(filter, u"m4a"_s);
    ASSERT_EQ(filter->text(), u"m4a");
    const auto buttons = filter->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 1);
    QTest::mouseClick(buttons.front(), Qt::LeftButton);
    EXPECT_TRUE(filter->text().isEmpty());
}
