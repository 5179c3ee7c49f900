#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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

    QStringList titles;
    QStringList texts;

private:
    void _answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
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
    QTimer timer_;
};
