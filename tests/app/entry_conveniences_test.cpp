#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "support/app_fixture.h"
#include "support/files.h"

namespace {

QMenu* open_context_menu(QLineEdit* entry) {
    const QPoint position(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, entry->mapToGlobal(position));
    QApplication::sendEvent(entry, &event);
    QMenu* menu = nullptr;
    wait_until([&menu] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    });
    return menu;
}

QStringList entry_texts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

void trigger(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text)
            action->trigger();
    menu->close();
}

} // namespace

// Records the folders handed to the file manager, the shell's folder view on Windows.
class FolderViewSpy final : public QObject {
    Q_OBJECT

public:
    FolderViewSpy() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~FolderViewSpy() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

TEST(EntryConveniences, BothFieldsHaveTheirOwnMenuInTheStartupLanguage) {
    ScratchAppDir dir;
    const auto app = make_app(dir, "ja_JP");
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    QMenu* url_menu = open_context_menu(app->url_entry);
    ASSERT_NE(url_menu, nullptr);
    EXPECT_TRUE(app->url_entry->hasFocus());
    EXPECT_EQ(entry_texts(url_menu),
              QStringList({QStringLiteral("切り取り"), QStringLiteral("コピー"),
                           QStringLiteral("貼り付け"), QStringLiteral("---"),
                           QStringLiteral("すべて選択")}));
    url_menu->close();
    QMenu* dest_menu = open_context_menu(app->dest_entry);
    ASSERT_NE(dest_menu, nullptr);
    EXPECT_NE(dest_menu, url_menu);
    EXPECT_TRUE(app->dest_entry->hasFocus());
    dest_menu->close();
}

TEST(EntryConveniences, MenuCutAndPasteOnTheUrlFieldArmTheAnalysisTimer) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    int writes = 0;
    app->url_var.observe([&writes](const QString&) { ++writes; });
    app->url_var.set(QStringLiteral("https://example.test/watch?v=1"));
    ASSERT_EQ(writes, 1);
    ASSERT_TRUE(wait_until([&] { return !app->analysis->url_after_id(); }, 2000));

    trigger(open_context_menu(app->url_entry), QStringLiteral("Select All"));
    EXPECT_EQ(app->url_entry->selectedText(), app->url_var.get());
    EXPECT_EQ(app->url_entry->cursorPosition(), app->url_var.get().size());
    trigger(open_context_menu(app->url_entry), QStringLiteral("Copy"));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(app->analysis->url_after_id(), nullptr);

    trigger(open_context_menu(app->url_entry), QStringLiteral("Cut"));
    EXPECT_EQ(app->url_var.get(), QString());
    EXPECT_EQ(writes, 2);
    ASSERT_NE(app->analysis->url_after_id(), nullptr);
    EXPECT_TRUE(app->analysis->url_after_id()->isActive());

    QApplication::clipboard()->setText(QStringLiteral(" https://example.test/watch?v=2"));
    trigger(open_context_menu(app->url_entry), QStringLiteral("Paste"));
    // The menu's Paste inserts the clipboard's text unchanged.
    EXPECT_EQ(app->url_var.get(), u" https://example.test/watch?v=2");
    EXPECT_EQ(writes, 3);
}

TEST(EntryConveniences, PasteButtonTrimsAndReplacesTheWholeField) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    struct Case {
        const char* clipboard;
        const char* field;
    };
    const Case cases[] = {
        {"  https://example.test/a \n", "https://example.test/a"},
        {"\t\u3000https://example.test/b\u00a0", "https://example.test/b"},
        {" \n\t ", ""},
    };
    for (const Case& c : cases) {
        app->url_var.set(QStringLiteral("old text"));
        QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        app->_paste();
        EXPECT_EQ(app->url_var.get(), QString::fromUtf8(c.field)) << c.clipboard;
    }
}

TEST(EntryConveniences, PasteButtonWithoutTextOnTheClipboardChangesNothing) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    app->url_var.set(QStringLiteral("https://example.test/kept"));
    int writes = 0;
    app->url_var.observe([&writes](const QString&) { ++writes; });

    QApplication::clipboard()->clear();
    app->_paste();
    auto* image_only = new QMimeData;
    image_only->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(image_only);
    app->_paste();

    EXPECT_EQ(writes, 0);
    EXPECT_EQ(app->url_var.get(), u"https://example.test/kept");
}

TEST(EntryConveniences, PastingTheSameUrlArmsTheTimerAgain) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    QApplication::clipboard()->setText(QStringLiteral("https://example.test/same"));
    app->_paste();
    // The time passes without the event loop, which alone fires the timer: however slow the
    // machine, the pause is still pending when the same address is pasted again.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_NE(app->analysis->url_after_id(), nullptr);
    ASSERT_LT(app->analysis->url_after_id()->remainingTime(), 400);
    app->_paste();
    ASSERT_NE(app->analysis->url_after_id(), nullptr);
    EXPECT_GT(app->analysis->url_after_id()->remainingTime(), 600);
}

TEST(EntryConveniences, OpenCreatesTheFolderWithItsParentsAndShowsIt) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    FolderViewSpy spy;
    const QString folder = dir.file(QStringLiteral("a/b/動画"));
    app->dest_var.set(folder);
    app->_open_dest();
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("settings.json"))));
    EXPECT_EQ(spy.opened, QStringList{folder});

    app->dest_var.set(QString());
    app->_open_dest();
    EXPECT_EQ(spy.opened.size(), 1);
}

TEST(EntryConveniences, BrowseStartsAtTheFieldAndSavesAChosenFolder) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    const QString start = dir.file(QStringLiteral("start"));
    const QString chosen = dir.file(QStringLiteral("chosen"));
    QDir().mkpath(start);
    QDir().mkpath(chosen);
    app->dest_var.set(start);

    QString shown_directory;
    const auto answer_dialog = [&shown_directory](const QString& pick) {
        QTimer::singleShot(100, [&shown_directory, pick] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown_directory = dialog->directory().absolutePath();
            if (pick.isEmpty()) {
                dialog->reject();
                return;
            }
            // With nothing selected, the folder shown is the one chosen.
            dialog->setDirectory(pick);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };

    answer_dialog(QString());
    app->_choose_dest();
    EXPECT_EQ(shown_directory, start);
    EXPECT_EQ(app->dest_var.get(), start);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("settings.json"))));

    answer_dialog(chosen);
    app->_choose_dest();
    // As the system writes paths: with backslashes on Windows.
    const QString shown = QDir::toNativeSeparators(chosen);
    EXPECT_EQ(app->dest_var.get(), shown);
    const QJsonDocument saved =
        QJsonDocument::fromJson(read_file(dir.file(QStringLiteral("settings.json"))));
    EXPECT_EQ(saved[QStringLiteral("destination")].toString(), shown);

    app->dest_var.set(QString());
    answer_dialog(QString());
    app->_choose_dest();
    EXPECT_EQ(shown_directory, QDir::homePath());
}

#include "entry_conveniences_test.moc"
