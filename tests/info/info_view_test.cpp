#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "info/licenses_window.h"
#include "info/terms_text.h"
#include "support/app_fixture.h"
#include "support/box_watcher.h"
#include "support/browser_spy.h"
#include "support/files.h"
#include "support/window_click.h"

namespace {

QList<LicensesWindow*> licenses_windows(const App& app) {
    return app.findChildren<LicensesWindow*>();
}

// The top bar's button whose text reads `text`.
QPushButton* button(const App& app, const QString& text) {
    for (QPushButton* candidate : app.findChildren<QPushButton*>())
        if (candidate->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == text)
            return candidate;
    return nullptr;
}

void put_licence(const ScratchAppDir& dir, const QString& name, const QByteArray& text) {
    const AppPaths paths(dir.path());
    QDir().mkpath(paths.LICENSES_DIR);
    write_file(QDir(paths.LICENSES_DIR).filePath(name), text);
}

std::unique_ptr<App> shown_app(const ScratchAppDir& dir, const char* locale = "en_US") {
    auto app = make_app(dir, locale);
    app->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    return app;
}

} // namespace

TEST(LicensesWindow, TwoTabsInTheLanguageOfTheMoment) {
    struct Case {
        const char* locale;
        const char* title;
        const char* terms_tab;
        const char* licenses_tab;
        const char* terms;
    };
    const Case cases[] = {
        {"en_US", "Terms & Licenses", "Terms of Use", "Third-party Licenses", TERMS_TEXT_EN},
        {"ja_JP", "利用上の注意・ライセンス", "利用上の注意", "第三者ライセンス", TERMS_TEXT_JA},
    };
    for (const Case& c : cases) {
        ScratchAppDir dir;
        put_licence(dir, QStringLiteral("b.txt"), "second\n");
        put_licence(dir, QStringLiteral("a.txt"), "first");
        const auto app = shown_app(dir, c.locale);
        app->_show_licenses();
        ASSERT_EQ(licenses_windows(*app).size(), 1) << c.locale;
        const LicensesWindow* window = licenses_windows(*app).front();
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->parentWidget(), app.get());
        EXPECT_EQ(window->windowModality(), Qt::NonModal);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(window->size(), QSize(760, 620));
        EXPECT_EQ(window->layout()->contentsMargins(), QMargins(10, 10, 10, 10));
        ASSERT_EQ(window->tabs->count(), 2);
        EXPECT_EQ(window->tabs->tabText(0), QString::fromUtf8(c.terms_tab));
        EXPECT_EQ(window->tabs->tabText(1), QString::fromUtf8(c.licenses_tab));
        EXPECT_EQ(window->tabs->widget(0), window->terms_view);
        EXPECT_EQ(window->tabs->widget(1), window->licenses_view);
        EXPECT_EQ(window->terms_view->toPlainText(), QString::fromUtf8(c.terms));
        EXPECT_EQ(window->licenses_view->toPlainText(),
                  u"===== a.txt =====\nfirst\n\n===== b.txt =====\nsecond\n");
        for (const QPlainTextEdit* view : {window->terms_view, window->licenses_view}) {
            EXPECT_TRUE(view->isReadOnly());
            EXPECT_EQ(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        }
    }
}

TEST(LicensesWindow, WithoutLicenceFilesTheFallbackMessageFillsTheSecondTab) {
    ScratchAppDir dir;
    const auto app = shown_app(dir, "ja_JP");
    app->_show_licenses();
    ASSERT_EQ(licenses_windows(*app).size(), 1);
    EXPECT_EQ(licenses_windows(*app).front()->licenses_view->toPlainText(),
              u"ライセンス文書が見つかりません。build_portable.batを再実行してください。");
}

TEST(LicensesWindow, EachPressOpensAnotherAndTheMainWindowStaysUsable) {
    ScratchAppDir dir;
    const auto app = shown_app(dir);
    QPushButton* licenses = button(*app, QStringLiteral("Terms & Licenses"));
    QPushButton* support = button(*app, QStringLiteral("Support Development"));
    ASSERT_NE(licenses, nullptr);
    ASSERT_NE(support, nullptr);
    click_through_window(licenses);
    click_through_window(licenses);
    ASSERT_EQ(licenses_windows(*app).size(), 2);
    EXPECT_NE(licenses_windows(*app)[0], licenses_windows(*app)[1]);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The main window still takes clicks: the support button answers.
    BoxWatcher boxes;
    click_through_window(support);
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Support Development")});

    licenses_windows(*app).front()->close();
    EXPECT_TRUE(wait_until([&] { return licenses_windows(*app).size() == 1; }));
}

TEST(LicensesWindow, ANewWindowFollowsALanguageChangeMadeInThisRun) {
    ScratchAppDir dir;
    const auto app = shown_app(dir, "en_US");
    app->_show_licenses();
    {
        BoxWatcher boxes;
        app->lang_var.set(QStringLiteral("jp"));
        app->_change_language();
    }
    app->_show_licenses();
    const QList<LicensesWindow*> windows = licenses_windows(*app);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->windowTitle(), u"Terms & Licenses");
    EXPECT_EQ(windows[1]->windowTitle(), u"利用上の注意・ライセンス");
    EXPECT_EQ(windows[1]->terms_view->toPlainText(), QString::fromUtf8(TERMS_TEXT_JA));
}

TEST(SupportLink, OpensOnlyAnHttpOrHttpsAddressWithoutTheSpacesAround) {
    struct Case {
        nlohmann::ordered_json value;
        const char* opened; // null: the not-configured box instead
    };
    const Case cases[] = {
        {"  https://example.test/support \t", "https://example.test/support"},
        {"http://example.test/s?x=1", "http://example.test/s?x=1"},
        {"HTTPS://example.test/Path", "https://example.test/Path"},
        {"", nullptr},
        {"   ", nullptr},
        {nullptr, nullptr},
        {false, nullptr},
        {42, nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ftp://example.test/file", nullptr},
        {"mailto:someone@example.test", nullptr},
        {"example.test/support", nullptr},
        {"https://", nullptr},
        {"/usr/bin/xterm", nullptr},
    };
    ScratchAppDir dir;
    const auto app = make_app(dir);
    for (const Case& c : cases) {
        app->app_cfg["support_url"] = c.value;
        BrowserSpy browser;
        BoxWatcher boxes;
        app->_support();
        if (c.opened) {
            EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QString::fromUtf8(c.opened))})
                << c.value.dump();
            EXPECT_TRUE(boxes.texts.isEmpty()) << c.value.dump();
        } else {
            EXPECT_TRUE(browser.opened.isEmpty()) << c.value.dump();
            EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Support Development")})
                << c.value.dump();
            EXPECT_EQ(boxes.texts, QStringList{QStringLiteral(
                                       "The support page URL has not been configured yet.\n\n"
                                       "Set support_url in app_config.json before publishing.")})
                << c.value.dump();
        }
    }
    app->app_cfg.erase("support_url");
    BoxWatcher boxes;
    app->_support();
    EXPECT_EQ(boxes.titles.size(), 1);
}

TEST(SupportLink, TheNotConfiguredBoxInJapaneseAndTheAddressFromTheFile) {
    ScratchAppDir dir;
    write_file(dir.file(QStringLiteral("app_config.json")),
               R"({"support_url": " https://example.test/ofuse "})");
    const auto app = make_app(dir, "ja_JP");
    {
        BrowserSpy browser;
        app->_support();
        EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/ofuse"))});
    }
    app->app_cfg["support_url"] = "";
    BoxWatcher boxes;
    app->_support();
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("開発を支援")});
    EXPECT_EQ(boxes.texts,
              QStringList{QStringLiteral(
                  "支援ページURLはまだ設定されていません。\n\n公開前に app_config.json の "
                  "support_url に OFUSE / Ko-fi などのURLを設定してください。")});
}

TEST(TopBar, TheUpdatesLicencesAndSupportButtonsRunTheirActions) {
    ScratchAppDir dir;
    const auto app = shown_app(dir);
    BoxWatcher boxes;
    BrowserSpy browser;
    app->app_cfg["support_url"] = "https://example.test/support";
    click_through_window(button(*app, QStringLiteral("Support Development")));
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.test/support"))});

    click_through_window(button(*app, QStringLiteral("Terms & Licenses")));
    EXPECT_EQ(licenses_windows(*app).size(), 1);

    // No repository is configured: the manual check says so.
    click_through_window(button(*app, QStringLiteral("Check for Updates")));
    ASSERT_TRUE(wait_until([&] { return !boxes.texts.isEmpty(); }));
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Update Check")});
    EXPECT_TRUE(boxes.texts.front().startsWith(
        u"The application update source has not been configured yet."));
}
