#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

// Clicks the middle of `widget` the way the user does: through its window, so that a window
// that a modal dialog blocks does not get the click (QTest's widget clicks skip that check).
inline void click_through_window(QWidget* widget) {
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(top, widget->rect().center()));
}
