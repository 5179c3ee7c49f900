#pragma once

#include <QDialog>
#include <QString>

#include "i18n/language.h"

class QPushButton;

// Offers a newer release: open its page, be reminded after today, or skip it for good.
// Owned by the main window; the first choice applies and the dialog goes away. "later" and
// "skip" are the owner's to keep, and reach it as `postponed`.
class UpdateDialog final : public QDialog {
    Q_OBJECT

public:
    UpdateDialog(QWidget* owner, Language language, const QString& tag, const QString& page);

    // "open", "later" or "skip": applies the choice once, then releases the input and
    // destroys the dialog.
    void finish(const QString& choice);

    // Escape closes like the title bar.
    void reject() override;

    QPushButton* open_btn = nullptr;
    QPushButton* later_btn = nullptr;
    QPushButton* skip_btn = nullptr;

signals:
    // "later" or "skip" for `tag`.
    void postponed(const QString& choice, const QString& tag);

protected:
    // The title bar's close is "later".
    void closeEvent(QCloseEvent* event) override;

private:
    void _apply(const QString& choice);

    QString tag_;
    QString page_;
    bool finished_ = false;
};
