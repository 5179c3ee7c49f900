/*
 * Drives the real dialog over a real application window whose files live in a scratch folder. A
 * test opens the dialog through the application, makes a choice by button, key or close, waits for
 * the dialog to be destroyed, then looks at the application's fields, settings.json and the pages
 * caught by BrowserSpy. Other tests check that the dialog blocks input to the other windows, and
 * that it opens from the message queue without holding the queue up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include "info/licenses_window.h"
#include "support/app_fixture.h"
#include "support/browser_spy.h"
#include "support/files.h"
#include "support/window_click.h"
#include "updates/update_choices.h"
#include "updates/update_dialog.h"
#include "updates/update_messages.h"

namespace {

const QString TAG = QStringLiteral("v0.7.0");
const QString PAGE = QStringLiteral("https://example.test/releases/v0.7.0");

// Uses the same date_text() as the stored dates, so the two can be compared as text.
QString today() {
    return date_text(QDate::currentDate());
}

// Waits until the window is exposed, as the tests send clicks through it. EXPECT is used because
// ASSERT cannot stand in a function that returns a value. Callers declare the folder before the
// application, so the application is destroyed first.
std::unique_ptr<App> shown_app(const ScratchAppDir& dir, const char* locale = "en_US") {
    auto app = make_app(dir, locale);
    app->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    return app;
}

// Finds the new dialog by comparing the children before and after the call, since earlier dialogs
// may still be open. This works only because the call returns without waiting for a choice. Null
// means that no dialog was added.
UpdateDialog* open_dialog(App& app, const QString& tag = TAG, const QString& page = PAGE) {
    const QList<UpdateDialog*> before = app.findChildren<UpdateDialog*>();
    app._show_update_dialog(tag, page);
    for (UpdateDialog* dialog : app.findChildren<UpdateDialog*>())
        if (!before.contains(dialog))
            return dialog;
    return nullptr;
}

// A QPointer turns null when its object is destroyed, which may come some time after the click
// that closes the dialog.
bool gone(const QPointer<UpdateDialog>& dialog) {
    return wait_until([&] { return dialog.isNull(); });
}

// Text that is not a JSON object gives an empty one, and its members then read as empty strings. A
// missing member and an empty one therefore look the same to the tests.
QJsonObject saved_settings(const ScratchAppDir& dir) {
    return QJsonDocument::fromJson(read_file(dir.file(QStringLiteral("settings.json")))).object();
}

// In a button's text "&&" stands for one visible ampersand, and text() returns it undoubled by
// nothing, so both are compared. The label is the English one, which suits the default locale of
// shown_app().
QPushButton* licenses_button(const App& app) {
    for (QPushButton* button : app.findChildren<QPushButton*>())
        if (button->text() == u"Terms && Licenses")
            return button;
    return nullptr;
}

} // namespace

TEST(UpdateDialog, NamesTheTagOffersThreeChoicesAndReturnsAtOnce) {
    struct Case {
        const char* locale;
        const char* tag;
        const char* title;
        const char* message;
        QStringList buttons;
    };
    const Case cases[] = {
        {"en_US",
         "v0.7.0",
         "Update Available",
         "A new version v0.7.0 is available.\n\nWhat would you like to do?",
         {QStringLiteral("Open update page"), QStringLiteral("Later"),
          QStringLiteral("Skip this version")}},
        {"ja_JP",
         "v1.0.0",
         "新しいバージョンがあります",
         "新しいバージョン v1.0.0 が公開されています。\n\nどうしますか？",
         {QStringLiteral("更新ページを開く"), QStringLiteral("あとで"),
          QStringLiteral("このバージョンをスキップ")}},
        // The tag comes from the network: markup in it is shown as it is.
        {"en_US",
         "<b>v2</b>",
         "Update Available",
         "A new version <b>v2</b> is available.\n\nWhat would you like to do?",
         {QStringLiteral("Open update page"), QStringLiteral("Later"),
          QStringLiteral("Skip this version")}},
    };
    // The locale is given when the application is made, so each case needs its own.
    for (const Case& c : cases) {
        ScratchAppDir dir;
        const auto app = shown_app(dir, c.locale);
        UpdateDialog* dialog = open_dialog(*app, QString::fromUtf8(c.tag));
        ASSERT_NE(dialog, nullptr) << c.tag;
        // Shown and waiting for a choice, yet the call has returned.
        EXPECT_TRUE(dialog->isVisible());
        // The dialog is a window of its own and still a child of the application, which is how
        // findChildren() reaches it and why it cannot outlive the application.
        EXPECT_TRUE(dialog->isWindow());
        EXPECT_EQ(dialog->parentWidget(), app.get());
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(c.title));

        const QList<QLabel*> labels = dialog->findChildren<QLabel*>();
        // Must hold before labels[0] is read below.
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels[0]->text(), QString::fromUtf8(c.message));
        // text() returns the markup unchanged in every format, so the comparison above cannot
        // tell. With Qt's automatic format "<b>v2</b>" could be drawn as a bold v2.
        EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
        const QList<QPushButton*> buttons{dialog->open_btn, dialog->later_btn, dialog->skip_btn};
        QStringList texts;
        for (const QPushButton* button : buttons)
            texts << button->text();
        EXPECT_EQ(texts, c.buttons);

        // 18 pixels inside the edges, 16 below the message, 8 either side of Later.
        EXPECT_EQ(labels[0]->pos(), QPoint(18, 18));
        // QRect::bottom() and right() give the last pixel inside, hence the + 1. A label at y 18
        // and 40 high has bottom 57, so the button starts at 57 + 1 + 16 = 74.
        EXPECT_EQ(dialog->open_btn->pos(), QPoint(18, labels[0]->geometry().bottom() + 1 + 16));
        EXPECT_EQ(dialog->later_btn->x(), dialog->open_btn->geometry().right() + 1 + 8);
        EXPECT_EQ(dialog->skip_btn->x(), dialog->later_btn->geometry().right() + 1 + 8);
        // The wider of the message and the button row sets the width, plus 18 on both sides. With
        // Skip ending at pixel 317 the row is 317 + 1 - 18 = 300 wide; if the message is narrower,
        // the dialog is 336.
        EXPECT_EQ(dialog->width(),
                  std::max(labels[0]->width(), dialog->skip_btn->geometry().right() + 1 - 18) + 36);

        // Fixed at the size its content needs.
        EXPECT_EQ(dialog->minimumSize(), dialog->size());
        EXPECT_EQ(dialog->maximumSize(), dialog->size());
        // Plain centring, without the limit at the window's left and top edges, so this holds
        // while the dialog is no larger than the window.
        const QRect owner = app->geometry();
        EXPECT_EQ(dialog->pos(), QPoint(owner.x() + (owner.width() - dialog->width()) / 2,
                                        owner.y() + (owner.height() - dialog->height()) / 2));

        EXPECT_EQ(QApplication::activeModalWidget(), dialog);
        // The window system may activate the dialog a little later than it is shown, so this
        // waits. Focus is looked at afterwards, and has to be on a widget inside the dialog.
        EXPECT_TRUE(wait_until([&] { return dialog->isActiveWindow(); }));
        EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
    }
}

// Nor does any other window of the application, such as a licences window opened before.
TEST(UpdateDialog, TheOtherWindowsTakeNoInputWhileItIsOpen) {
    ScratchAppDir dir;
    const auto app = shown_app(dir);
    QPushButton* licenses = licenses_button(*app);
    ASSERT_NE(licenses, nullptr);
    app->_show_licenses();
    ASSERT_EQ(app->findChildren<LicensesWindow*>().size(), 1);
    LicensesWindow* window = app->findChildren<LicensesWindow*>().front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTabBar* tabs = window->tabs->tabBar();
    // The click goes to the window's handle, not straight to the tab bar, so it takes the route of
    // real input, where a modal dialog can stop it. The centre of the second tab is mapped into
    // window coordinates for that.
    const auto click_second_tab = [&] {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          tabs->mapTo(window, tabs->tabRect(1).center()));
    };

    QPointer<UpdateDialog> dialog = open_dialog(*app);
    ASSERT_TRUE(dialog);
    // Either click would leave a trace if it got through: a second licences window, or the second
    // tab in front.
    click_through_window(licenses);
    click_second_tab();
    EXPECT_EQ(app->findChildren<LicensesWindow*>().size(), 1);
    EXPECT_EQ(window->tabs->currentIndex(), 0);

    dialog->later_btn->click();
    ASSERT_TRUE(gone(dialog));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The same two clicks now work, which shows that it was the dialog that stopped them before,
    // not a click that missed.
    click_through_window(licenses);
    click_second_tab();
    EXPECT_EQ(app->findChildren<LicensesWindow*>().size(), 2);
    EXPECT_EQ(window->tabs->currentIndex(), 1);
}

TEST(UpdateDialog, EachChoiceAndTheTitleBarCloseDoWhatTheyShould) {
    enum class Action { open, later, skip, title_bar_close, escape };
    struct Case {
        const char* name;
        Action action;
        UpdateChoices before;
        UpdateChoices after; // "TODAY" stands for today's date
        bool saved;
        bool opened;
    };
    // Closing by the title bar or by Escape counts as Later. Open leaves the three fields as they
    // were and saves nothing.
    const Case cases[] = {
        {"open",
         Action::open,
         {"v0.6.9", "v0.6.8", "2020-01-01"},
         {"v0.6.9", "v0.6.8", "2020-01-01"},
         false,
         true},
        {"later", Action::later, {"v0.6.9", "", ""}, {"v0.6.9", "v0.7.0", "TODAY"}, true, false},
        {"skip", Action::skip, {"", "", ""}, {"v0.7.0", "", ""}, true, false},
        {"skip after later",
         Action::skip,
         {"", "v0.7.0", "2020-01-01"},
         {"v0.7.0", "", ""},
         true,
         false},
        {"skip beside another postponement",
         Action::skip,
         {"", "v0.6.8", "2020-01-01"},
         {"v0.7.0", "v0.6.8", "2020-01-01"},
         true,
         false},
        {"title bar", Action::title_bar_close, {"", "", ""}, {"", "v0.7.0", "TODAY"}, true, false},
        {"escape", Action::escape, {"", "", ""}, {"", "v0.7.0", "TODAY"}, true, false},
    };
    for (const Case& c : cases) {
        // A new folder for each case has no settings.json left by the case before, so the file's
        // presence tells whether this choice saved.
        ScratchAppDir dir;
        const auto app = shown_app(dir);
        // Set straight on the fields and not saved, so the starting values do not create the
        // settings file themselves.
        app->skipped_update_version = c.before.skipped_update_version;
        app->update_later_version = c.before.update_later_version;
        app->update_later_date = c.before.update_later_date;
        // In place before the dialog opens, so that a page opened by the choice is recorded here.
        BrowserSpy browser;
        QPointer<UpdateDialog> dialog = open_dialog(*app);
        ASSERT_TRUE(dialog) << c.name;
        switch (c.action) {
        case Action::open:
            click_through_window(dialog->open_btn);
            break;
        case Action::later:
            click_through_window(dialog->later_btn);
            break;
        case Action::skip:
            click_through_window(dialog->skip_btn);
            break;
        case Action::title_bar_close:
            dialog->close();
            break;
        case Action::escape:
            // The key goes to the dialog itself, so the case does not depend on which button has
            // the focus.
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        }
        ASSERT_TRUE(gone(dialog)) << c.name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;

        // The table is fixed text and cannot hold the current date, so its marker is replaced
        // here.
        const QString date =
            c.after.update_later_date == u"TODAY" ? today() : c.after.update_later_date;
        EXPECT_EQ(app->skipped_update_version, c.after.skipped_update_version) << c.name;
        EXPECT_EQ(app->update_later_version, c.after.update_later_version) << c.name;
        EXPECT_EQ(app->update_later_date, date) << c.name;
        EXPECT_EQ(QFile::exists(dir.file(QStringLiteral("settings.json"))), c.saved) << c.name;
        if (c.saved) {
            const QJsonObject settings = saved_settings(dir);
            EXPECT_EQ(settings[u"skipped_update_version"].toString(),
                      c.after.skipped_update_version)
                << c.name;
            EXPECT_EQ(settings[u"update_later_version"].toString(), c.after.update_later_version)
                << c.name;
            EXPECT_EQ(settings[u"update_later_date"].toString(), date) << c.name;
        }
        // Comparing the whole list also catches a page opened twice, or one opened by Later or
        // Skip.
        EXPECT_EQ(browser.opened, c.opened ? QList<QUrl>{QUrl(PAGE)} : QList<QUrl>()) << c.name;
    }
}

// Goes through two dialogs in one application, so Skip meets a postponement left by a real Later
// and not one set by the test. The saved file is read after each choice.
TEST(UpdateDialog, LaterThenSkipOfTheSameTagClearsThePostponement) {
    ScratchAppDir dir;
    const auto app = shown_app(dir);
    QPointer<UpdateDialog> first = open_dialog(*app);
    first->later_btn->click();
    ASSERT_TRUE(gone(first));
    EXPECT_EQ(saved_settings(dir)[u"update_later_date"].toString(), today());

    QPointer<UpdateDialog> second = open_dialog(*app);
    second->skip_btn->click();
    ASSERT_TRUE(gone(second));
    const QJsonObject settings = saved_settings(dir);
    EXPECT_EQ(settings[u"skipped_update_version"].toString(), TAG);
    // An empty QString equals a null one, so this passes whether the member is saved as empty text
    // or left out.
    EXPECT_EQ(settings[u"update_later_version"].toString(), QString());
    EXPECT_EQ(settings[u"update_later_date"].toString(), QString());
}

TEST(UpdateDialog, OpenHandsOnlyAnHttpOrHttpsPageToTheBrowser) {
    struct Case {
        const char* page;
        const char* opened; // null: nothing is opened
    };
    const Case cases[] = {
        {"https://github.com/o/r/releases/tag/v0.7.0",
         "https://github.com/o/r/releases/tag/v0.7.0"},
        {"http://example.test/r", "http://example.test/r"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"mailto:someone@example.test", nullptr},
        {"", nullptr},
    };
    // One application serves all the cases, so the check after the loop covers every one of them:
    // Open never writes the settings, whether or not the page was handed on.
    ScratchAppDir dir;
    const auto app = shown_app(dir);
    for (const Case& c : cases) {
        BrowserSpy browser;
        QPointer<UpdateDialog> dialog = open_dialog(*app, TAG, QString::fromUtf8(c.page));
        ASSERT_TRUE(dialog) << c.page;
        dialog->open_btn->click();
        // The dialog closes even when its page is refused.
        ASSERT_TRUE(gone(dialog)) << c.page;
        EXPECT_EQ(browser.opened,
                  c.opened ? QList<QUrl>{QUrl(QString::fromUtf8(c.opened))} : QList<QUrl>())
            << c.page;
    }
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("settings.json"))));
}

TEST(UpdateDialog, TheNewestOfSeveralDialogsHoldsTheInput) {
    ScratchAppDir dir;
    const auto app = shown_app(dir);
    // Both dialogs stay open at once, each with its own tag; a choice in one must not act for the
    // other.
    QPointer<UpdateDialog> older = open_dialog(*app, QStringLiteral("v0.7.0"));
    QPointer<UpdateDialog> newer = open_dialog(*app, QStringLiteral("v0.8.0"));
    ASSERT_TRUE(older && newer);
    EXPECT_EQ(QApplication::activeModalWidget(), newer);

    // The older dialog is blocked by the newer one. Had the click reached Later, the dialog would
    // be closing and v0.7.0 would be stored as postponed.
    click_through_window(older->later_btn);
    ASSERT_FALSE(older.isNull());
    EXPECT_TRUE(older->isVisible());
    EXPECT_EQ(app->update_later_version, QString());

    click_through_window(newer->skip_btn);
    ASSERT_TRUE(gone(newer));
    EXPECT_EQ(app->skipped_update_version, u"v0.8.0");
    // Closing the newer dialog must leave the older one open and give the input back to it, so the
    // click that was stopped above now works. Skipping v0.8.0 does not keep v0.7.0 from being
    // postponed.
    ASSERT_FALSE(older.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), older);
    click_through_window(older->later_btn);
    ASSERT_TRUE(gone(older));
    EXPECT_EQ(app->update_later_version, u"v0.7.0");
}

TEST(UpdateDialog, OpensFromTheQueueWhileTheDrainGoesOn) {
    ScratchAppDir dir;
    const auto app = shown_app(dir);
    // Both messages are posted before either is handled. The log line comes second, so its arrival
    // while the dialog is still open shows that the first message did not wait for a choice.
    app->q->post({"update_available", UpdateAvailable{TAG, PAGE, false}});
    app->q->post({"log", QStringLiteral("after the dialog")});
    ASSERT_TRUE(wait_until([&] { return !app->log->toPlainText().isEmpty(); }));
    const QList<UpdateDialog*> dialogs = app->findChildren<UpdateDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs[0]->isVisible());
    EXPECT_EQ(app->log->toPlainText(), u"after the dialog\n");

    // A manual check's dialog is the same.
    app->q->post({"update_available", UpdateAvailable{QStringLiteral("v0.8.0"), PAGE, true}});
    // The first dialog has not been answered, so the count goes to two: an open dialog does not
    // keep later messages from being handled.
    ASSERT_TRUE(wait_until([&] { return app->findChildren<UpdateDialog*>().size() == 2; }));
    EXPECT_EQ(QApplication::activeModalWidget()->windowTitle(), u"Update Available");
}
