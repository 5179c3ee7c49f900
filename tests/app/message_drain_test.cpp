#include <gtest/gtest.h>
#include <thread>

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "support/app_fixture.h"

namespace {

WorkerMessage log_message(const QString& line) {
    return {"log", line};
}

} // namespace

TEST(MessageDrain, HandlesMessagesInPostingOrder) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    QString expected;
    std::thread worker([&app] {
        for (int i = 0; i < 500; ++i)
            app->q->post(log_message(QString::number(i)));
    });
    worker.join();
    for (int i = 0; i < 500; ++i)
        expected += QString::number(i) + u'\n';
    ASSERT_TRUE(wait_until([&] { return app->log->toPlainText() == expected; }))
        << app->log->toPlainText().size();
}

TEST(MessageDrain, UnknownKindIsDroppedAndTheNextHandled) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    app->q->post({"no_such_kind", QStringLiteral("ignored")});
    app->q->post({"log", 42}); // a known kind with a payload it cannot use
    app->q->post(log_message(QStringLiteral("after")));
    ASSERT_TRUE(wait_until([&] { return !app->log->toPlainText().isEmpty(); }));
    EXPECT_EQ(app->log->toPlainText(), u"after\n");
}

// While a handler's message box is open the drain stands inside it: messages
// posted meanwhile wait, and follow in order once the box is closed.
TEST(MessageDrain, ModalBoxHoldsTheDrainUntilClosed) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    app->q->post({"update_info", QStringLiteral("v0.6.5 is the latest version.")});
    app->q->post(log_message(QStringLiteral("first")));

    QString text_while_open;
    QString box_text;
    bool closed = false;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box_text.isEmpty())
            return;
        box_text = box->text();
        app->q->post(log_message(QStringLiteral("second")));
        // Several drain periods pass with the box open before it is closed.
        QTimer::singleShot(450, box, [&, box] {
            text_while_open = app->log->toPlainText();
            box->accept();
            closed = true;
        });
    });
    watcher.start();

    ASSERT_TRUE(wait_until([&] { return closed; }));
    ASSERT_TRUE(wait_until([&] { return app->log->toPlainText() == u"first\nsecond\n"; }))
        << app->log->toPlainText().toStdString();
    EXPECT_EQ(box_text, u"v0.6.5 is the latest version.");
    EXPECT_TRUE(text_while_open.isEmpty()) << text_while_open.toStdString();
}
