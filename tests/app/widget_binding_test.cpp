#include <functional>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTimer>

#include "app/widget_binding.h"
#include "support/app_fixture.h"

namespace {

QAccessibleEditableTextInterface* editable(QLineEdit* entry) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(entry);
    return accessible ? accessible->editableTextInterface() : nullptr;
}

void commit_from_input_method(QLineEdit* entry, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(entry, &event);
}

} // namespace

// Every way the field's text can change writes the value, each change once.
TEST(WidgetBinding, EveryChangeOfTheFieldWritesItsValueOnce) {
    struct Case {
        const char* how;
        std::function<void(QLineEdit*)> change;
        QString expected;
        int writes;
    };
    const Case cases[] = {
        {"typing", [](QLineEdit* e) { QTest::keyClicks(e, QStringLiteral("xy")); }, "oldxy", 2},
        {"an input method's commit",
         [](QLineEdit* e) { commit_from_input_method(e, QStringLiteral("語")); }, "old語", 1},
        {"an assistive tool replacing the text",
         [](QLineEdit* e) { editable(e)->replaceText(0, 3, QStringLiteral("new")); }, "new", 1},
        {"an assistive tool setting the value",
         [](QLineEdit* e) {
             QAccessible::queryAccessibleInterface(e)->setText(QAccessible::Value,
                                                               QStringLiteral("set"));
         },
         "set", 1},
        {"an assistive tool inserting",
         [](QLineEdit* e) { editable(e)->insertText(0, QStringLiteral("+")); }, "+old", 1},
        {"clearing", [](QLineEdit* e) { e->clear(); }, "", 1},
    };
    for (const Case& c : cases) {
        TextVar var(QStringLiteral("old"));
        QLineEdit entry;
        bind(var, &entry);
        entry.setCursorPosition(3);
        int writes = 0;
        var.observe([&writes](const QString&) { ++writes; });
        ASSERT_NE(editable(&entry), nullptr);

        c.change(&entry);

        EXPECT_EQ(entry.text(), c.expected) << c.how;
        EXPECT_EQ(var.get(), c.expected) << c.how;
        EXPECT_EQ(writes, c.writes) << c.how;
    }
}

// The program's own writes show in the field and reach the observers exactly once,
// also when the text stays the same.
TEST(WidgetBinding, AProgramWriteIsShownAndObservedOnce) {
    TextVar var;
    QLineEdit entry;
    bind(var, &entry);
    QStringList seen;
    var.observe([&seen](const QString& value) { seen << value; });

    var.set(QStringLiteral("first"));
    var.set(QStringLiteral("first"));
    var.set(QString());

    EXPECT_EQ(seen, QStringList({"first", "first", ""}));
    EXPECT_EQ(entry.text(), QString());
}

// Text set through the accessibility interface, as voice control and automation tools
// do, is the URL and the destination a download uses, and a new URL arms the analysis.
TEST(WidgetBinding, AccessibleTextReachesTheUrlAndTheDestination) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    int url_writes = 0;
    app->url_var.observe([&url_writes](const QString&) { ++url_writes; });
    ASSERT_EQ(app->analysis->url_after_id(), nullptr);

    const QString url = QStringLiteral("https://example.test/watch?v=1");
    editable(app->url_entry)->replaceText(0, 0, url);
    EXPECT_EQ(app->url_var.get(), url);
    EXPECT_EQ(url_writes, 1);
    ASSERT_NE(app->analysis->url_after_id(), nullptr);
    EXPECT_TRUE(app->analysis->url_after_id()->isActive());

    const QString folder = dir.file(QStringLiteral("videos"));
    const int length = static_cast<int>(app->dest_entry->text().size());
    editable(app->dest_entry)->replaceText(0, length, folder);
    EXPECT_EQ(app->dest_var.get(), folder);
}
