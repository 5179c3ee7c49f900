#pragma once

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Answers every message box that opens while it lives, recording its title and
// text, with the button `answer` (Yes, No, Ok...; the box's default when none).
class BoxWatcher final {
public:
    explicit BoxWatcher(QMessageBox::StandardButton answer = QMessageBox::NoButton)
        : answer_(answer) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { _answer(); });
        timer_.start(20);
    }

    void answer_with(QMessageBox::StandardButton answer) { answer_ = answer; }
    // Leaves each box open until `ready` answers true, or for `most_ms` after it was first seen.
    void answer_when(std::function<bool()> ready, int most_ms) {
        ready_ = std::move(ready);
        most_ms_ = most_ms;
    }

    QStringList titles;
    QStringList texts;

private:
    void _answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
        if (ready_) {
            if (box != seen_) {
                seen_ = box;
                since_.start();
            }
            if (!ready_() && !since_.hasExpired(most_ms_))
                return;
        }
        box->setProperty("answered", true);
        titles << box->windowTitle();
        texts << box->text();
        QAbstractButton* button = answer_ != QMessageBox::NoButton ? box->button(answer_) : nullptr;
        if (!button)
            button = box->defaultButton();
        if (button)
            button->click();
        else
            box->accept();
    }

    QMessageBox::StandardButton answer_;
    std::function<bool()> ready_;
    int most_ms_ = 0;
    QPointer<QMessageBox> seen_;
    QElapsedTimer since_;
    QTimer timer_;
};
