#pragma once

#include <QDialog>
#include <QString>

class App;
class QPushButton;

// Offers a newer release: open its page, be reminded after today, or skip it for good.
// Owned by the main window; the first choice applies and the dialog goes away.
class UpdateDialog final : public QDialog {
    Q_OBJECT

public:
    UpdateDialog(App& owner, const QString& tag, const QString& page);

    // "open", "later" or "skip": applies the choice once, then releases the input and
    // destroys the dialog.
    void finish(const QString& choice);

    // Escape closes like the title bar.
    void reject() override;

    QPushButton* open_btn = nullptr;
    QPushButton* later_btn = nullptr;
    QPushButton* skip_btn = nullptr;

protected:
    // The title bar's close is "later".
    void closeEvent(QCloseEvent* event) override;

private:
    void _apply(const QString& choice);

    App& owner_;
    QString tag_;
    QString page_;
    bool finished_ = false;
};
