#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>

#include "support/app_fixture.h"

TEST(LogPanel, KeepsLineBreaksAndAddsExactlyOne) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    app->_log(QStringLiteral("ERROR: first\nsecond line"));
    app->_log(QString());
    app->_log(QStringLiteral("last"));
    EXPECT_EQ(app->log->toPlainText(), u"ERROR: first\nsecond line\n\nlast\n");
}

TEST(LogPanel, StaysReadOnlyAndShowsItsEnd) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    app->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    for (int i = 0; i < 200; ++i)
        app->_log(QStringLiteral("line %1").arg(i));
    EXPECT_TRUE(app->log->isReadOnly());
    const QScrollBar* bar = app->log->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(app->log->toPlainText().startsWith(u"line 0\nline 1\n"));
}
