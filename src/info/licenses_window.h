#pragma once

#include <QWidget>

#include "i18n/language.h"

class QPlainTextEdit;
class QTabWidget;

// The terms of use and the licence texts in two tabs: a window of its own beside the main
// window, not modal, gone when closed.
class LicensesWindow final : public QWidget {
    Q_OBJECT

public:
    LicensesWindow(QWidget* owner, Language language, const QString& licenses);

    QTabWidget* tabs = nullptr;
    QPlainTextEdit* terms_view = nullptr;
    QPlainTextEdit* licenses_view = nullptr;
};
