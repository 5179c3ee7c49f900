#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDevice>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include "download/download_session.h"
#include "history/history_session.h"
#include "links/clipboard_watch.h"
#include "support/app_fixture.h"
#include "support/files.h"
#include "support/options_choice.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

QStringList shown_texts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        texts << label->text();
    for (const QLineEdit* edit : root.findChildren<QLineEdit*>())
        texts << edit->displayText();
    return texts;
}

} // namespace

// The button beside the others at the top, with its mnemonic in either language.
TEST(OptionsWindow, OpensFromTheTopBarInEitherLanguage) {
    for (const auto& [locale, button, title, at_once] :
         {std::tuple{"en_US", u"&Options…"_s, u"Options"_s, u"At once"_s},
          std::tuple{"ja_JP", u"オプション(&O)…"_s, u"オプション"_s, u"同時ダウンロード数"_s}}) {
        ScratchAppDir dir;
        const auto app = make_app(dir, locale);
        EXPECT_EQ(app->options_btn->text(), button);
        OptionsWindow* window = open_options(*app);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_TRUE(shown_texts(*window).contains(at_once));
        EXPECT_EQ(window->connections_box->value(), 4);
        EXPECT_EQ(window->connections_box->maximum(), 8);
        EXPECT_EQ(window->at_once_box->value(), 1);
        EXPECT_EQ(window->at_once_box->maximum(), 4);
        window->reject();
    }
}

// A malformed address keeps the window open with the message and changes nothing; a good one
// is saved, its password apart, in a file only its owner may read, and shown nowhere.
TEST(OptionsWindow, ChecksBeforeSavingAndShowsNoPassword) {
    ScratchAppDir dir;
    const auto app = make_app(dir, "en_US");
    QString problem;
    EXPECT_FALSE(choose_options(
        *app, [](OptionsWindow& window) { window.proxy_edit->setText(u"127.0.0.1:3128"_s); },
        &problem));
    EXPECT_TRUE(problem.startsWith(u"The proxy address is not in a form the app can use."));
    EXPECT_TRUE(app->network_options == NetworkOptions{});
    EXPECT_FALSE(QFileInfo::exists(dir.file(u"settings.json"_s)));

    ASSERT_TRUE(choose_options(*app, [](OptionsWindow& window) {
        window.proxy_edit->setText(u"http://user:Hidden-Word@127.0.0.1:3128"_s);
        window.speed_limit_edit->setText(u"500k"_s);
        window.connections_box->setValue(6);
        window.at_once_box->setValue(3);
    }));
    EXPECT_TRUE((app->network_options ==
                 NetworkOptions{u"http://user@127.0.0.1:3128"_s, u"Hidden-Word"_s, u"500K"_s, 6}));
    EXPECT_EQ(app->downloads->scheduler().limit(), 3);
    const QString settings = dir.file(u"settings.json"_s);
    const QByteArray saved = read_file(settings);
    EXPECT_TRUE(saved.contains("\"proxy\": \"http://user@127.0.0.1:3128\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("\"speed_limit\": \"500K\""));
    EXPECT_TRUE(saved.contains("\"parallel_connections\": 6"));
    EXPECT_TRUE(saved.contains("\"parallel_downloads\": 3"));
#ifndef _WIN32
    EXPECT_EQ(QFileInfo(settings).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadUser |
                                                     QFileDevice::WriteUser);
#endif

    // Opened again, the password is there for the engine, and shows only as dots.
    OptionsWindow* window = open_options(*app);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->proxy_edit->text(), u"http://user@127.0.0.1:3128");
    EXPECT_EQ(window->password_edit->text(), u"Hidden-Word");
    for (const QWidget* shown :
         {static_cast<const QWidget*>(window), static_cast<const QWidget*>(app.get())})
        for (const QString& text : shown_texts(*shown))
            EXPECT_FALSE(text.contains(u"Hidden-Word")) << text.toStdString();
    window->reject();

    app->_log(u"engine said: http://user:Hidden-Word@127.0.0.1:3128 refused"_s);
    EXPECT_TRUE(app->log->toPlainText().contains(u"http://user:•••@127.0.0.1:3128 refused"));
    EXPECT_FALSE(app->log->toPlainText().contains(u"Hidden-Word"));

    // The next start reads them back.
    app->close();
    const auto again = make_app(dir, "en_US");
    EXPECT_TRUE(again->network_options == app->network_options);
    EXPECT_EQ(again->downloads->scheduler().limit(), 3);
}

// The history's choice: kept for good by default; a number of days, or off, which leaves the
// days aside; saved, handed to the history at once and read back at the next start.
TEST(OptionsWindow, HowTheHistoryIsKept) {
    for (const auto& [locale, keep, always] :
         {std::tuple{"en_US", u"Keep a history of the saved files"_s, u"Always"_s},
          std::tuple{"ja_JP", u"保存したファイルを履歴に記録する"_s, u"無期限"_s}}) {
        ScratchAppDir dir;
        const auto app = make_app(dir, locale);
        OptionsWindow* window = open_options(*app);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->keep_history_box->text(), keep);
        EXPECT_TRUE(window->keep_history_box->isChecked());
        EXPECT_EQ(window->history_days_box->value(), 0);
        EXPECT_EQ(window->history_days_box->text(), always);
        EXPECT_EQ(window->history_days_box->maximum(), 3650);
        window->keep_history_box->setChecked(false);
        EXPECT_FALSE(window->history_days_box->isEnabled());
        window->reject();
    }
    ScratchAppDir dir;
    const auto app = make_app(dir, "en_US");
    ASSERT_TRUE(
        choose_options(*app, [](OptionsWindow& window) { window.history_days_box->setValue(30); }));
    EXPECT_TRUE((app->history->keeping() == HistoryKeeping{true, 30}));
    EXPECT_TRUE(read_file(dir.file(u"settings.json"_s)).contains("\"history_days\": 30"));
    ASSERT_TRUE(choose_options(
        *app, [](OptionsWindow& window) { window.keep_history_box->setChecked(false); }));
    EXPECT_TRUE((app->history->keeping() == HistoryKeeping{false, 30}));
    app->close();
    const auto again = make_app(dir, "en_US");
    EXPECT_TRUE((again->history_keeping == HistoryKeeping{false, 30}));
    EXPECT_TRUE((again->history->keeping() == HistoryKeeping{false, 30}));
}

// The clipboard watch is off until it is ticked; ticked, it watches at once, is saved, and the
// next start watches again.
TEST(OptionsWindow, TheClipboardWatchIsOffUntilTicked) {
    for (const auto& [locale, label] :
         {std::pair{"en_US", u"&Watch the clipboard for copied links"_s},
          std::pair{"ja_JP", u"コピーしたリンクを取り込む(&W)"_s}}) {
        ScratchAppDir dir;
        const auto app = make_app(dir, locale);
        EXPECT_FALSE(app->clipboard_watch);
        OptionsWindow* window = open_options(*app);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->clipboard_box->text(), label);
        EXPECT_FALSE(window->clipboard_box->isChecked());
        window->reject();

        ASSERT_TRUE(choose_options(
            *app, [](OptionsWindow& chosen) { chosen.clipboard_box->setChecked(true); }));
        EXPECT_TRUE(app->clipboard_watch);
        EXPECT_TRUE(read_file(dir.file(u"settings.json"_s)).contains("\"watch_clipboard\": true"));
        app->close();
        const auto again = make_app(dir, locale);
        EXPECT_TRUE(again->clipboard_watch);
        OptionsWindow* reopened = open_options(*again);
        ASSERT_TRUE(reopened);
        EXPECT_TRUE(reopened->clipboard_box->isChecked());
        reopened->reject();
    }
}

// Off at first; once chosen it is kept and read back, and where the desktop has no tray, as
// here, closing the window still closes it.
TEST(OptionsWindow, TheTrayChoiceIsOffUntilChosenAndKept) {
    for (const auto& [locale, text] :
         {std::pair{"en_US", u"&Keep running in the tray when the window is closed"_s},
          std::pair{"ja_JP", u"ウィンドウを閉じてもトレイで動作を続ける(&K)"_s}}) {
        ScratchAppDir dir;
        const auto app = make_app(dir, locale);
        OptionsWindow* window = open_options(*app);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->keep_in_tray_check->text(), text);
        EXPECT_FALSE(window->keep_in_tray_check->isChecked());
        window->reject();
    }
    ScratchAppDir dir;
    const auto app = make_app(dir, "en_US");
    ASSERT_TRUE(choose_options(
        *app, [](OptionsWindow& window) { window.keep_in_tray_check->setChecked(true); }));
    EXPECT_TRUE(app->keep_in_tray);
    EXPECT_TRUE(read_file(dir.file(u"settings.json"_s)).contains("\"keep_in_tray\": true"));
    OptionsWindow* window = open_options(*app);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->keep_in_tray_check->isChecked());
    window->reject();

    app->show();
    EXPECT_TRUE(app->close());
    EXPECT_FALSE(app->isVisible());
    EXPECT_TRUE(make_app(dir, "en_US")->keep_in_tray);
}
