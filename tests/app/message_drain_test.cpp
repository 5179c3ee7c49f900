#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>

#include "download/download_run.h"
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
    Qt::TextFormat box_format = Qt::AutoText;
    bool closed = false;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box_text.isEmpty())
            return;
        box_text = box->text();
        box_format = box->textFormat();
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
    EXPECT_EQ(box_format, Qt::PlainText);
    EXPECT_TRUE(text_while_open.isEmpty()) << text_while_open.toStdString();
}

// Lines from several messages reach the panel in one edit when nothing but progress and
// phases stands between them; the text is exactly what one append per line would give.
TEST(MessageDrain, BatchedLinesKeepTheirLineBreaksAndOrder) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    app->q->post(log_message(QStringLiteral("ERROR: first\nsecond line")));
    app->q->post({"row_phase", RowPhaseMessage{7, QStringLiteral("merging")}});
    app->q->post(log_message(QString()));
    app->q->post({"row_progress", RowProgressMessage{7, {12.5, {}, {}}}});
    app->q->post(log_message(QStringLiteral("last")));
    ASSERT_TRUE(wait_until([&] { return app->log->toPlainText().endsWith(u"last\n"); }));
    EXPECT_EQ(app->log->toPlainText(), u"ERROR: first\nsecond line\n\nlast\n");
}

// A message whose handler may show a box sees every line posted before it already shown.
TEST(MessageDrain, LinesBeforeABoxAreShownWhileItIsOpen) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    app->q->post(log_message(QStringLiteral("before")));
    app->q->post({"update_info", QStringLiteral("v0.6.5 is the latest version.")});
    app->q->post(log_message(QStringLiteral("after")));

    QString text_while_open;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("seen").toBool())
            return;
        box->setProperty("seen", true);
        text_while_open = app->log->toPlainText();
        box->accept();
    });
    watcher.start();
    ASSERT_TRUE(wait_until([&] { return app->log->toPlainText() == u"before\nafter\n"; }))
        << app->log->toPlainText().toStdString();
    EXPECT_EQ(text_while_open, u"before\n");
}

// A burst far larger than one drain can show in a moment is shown in slices, whole and in
// order, with the progress lines that came along. Between two slices the UI thread rests for the
// drain's full period, so that a flooding engine's reader keeps the processor.
TEST(MessageDrain, ABurstIsShownInSlicesWholeAndInOrder) {
    ScratchAppDir dir;
    const auto app = make_app(dir);
    constexpr int LINES = 100000;
    std::thread worker([&app] {
        for (int i = 0; i < LINES; ++i) {
            app->q->post(log_message(QStringLiteral("[download] line %1").arg(i)));
            app->q->post({"row_progress", RowProgressMessage{7, {i / 1000.0, {}, {}}}});
        }
    });
    worker.join();
    QList<int> counts_seen;
    QList<qint64> first_seen_ms;
    QElapsedTimer clock;
    clock.start();
    QTimer sampler;
    sampler.setInterval(1);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const int count = app->log->document()->blockCount() - 1;
        if (counts_seen.isEmpty() || counts_seen.back() != count) {
            counts_seen << count;
            first_seen_ms << clock.elapsed();
        }
    });
    sampler.start();
    ASSERT_TRUE(wait_until([&] { return app->log->document()->blockCount() - 1 == LINES; }, 60000))
        << app->log->document()->blockCount();
    sampler.stop();

    const QStringList lines = app->log->toPlainText().split(u'\n');
    ASSERT_EQ(lines.size(), LINES + 1);
    for (int i = 0; i < LINES; ++i)
        ASSERT_EQ(lines[i], QStringLiteral("[download] line %1").arg(i)) << i;
    EXPECT_TRUE(std::any_of(counts_seen.begin(), counts_seen.end(), [](int count) {
        return count > 0 && count < LINES;
    })) << "the event loop never ran while the burst was shown";
    // A slice following at once would show up as ~0 ms. Timers may fire early: by a few
    // milliseconds here, by a third of the interval seen under ThreadSanitizer and Wine.
    for (qsizetype i = 2; i < first_seen_ms.size(); ++i)
        EXPECT_GE(first_seen_ms[i] - first_seen_ms[i - 1], 50) << "slice " << i;
}
