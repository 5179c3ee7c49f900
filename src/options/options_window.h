#pragma once

#include <QDialog>

#include "history/history_keeping.h"
#include "i18n/language.h"
#include "options/network_options.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The Options window: the proxy with its password, the speed limit and the connections for
// pieces, how many downloads of the list run at once, how the history is kept, whether copied
// links are taken and whether closing the window keeps the app in the tray. OK checks what was
// typed and, when something is malformed, says what in the window and keeps it open; otherwise
// `chosen` holds the options and the dialog is accepted. It shows the password only as dots.
class OptionsWindow final : public QDialog {
    Q_OBJECT

public:
    OptionsWindow(QWidget* owner, Language language, const NetworkOptions& options,
                  int downloads_at_once, const HistoryKeeping& history, bool watch_clipboard);

    // OK's check: accepts the dialog, or shows the problem and keeps it open.
    void accept() override;

    // What OK accepted; the options it opened with until then.
    const NetworkOptions& chosen() const { return chosen_; }
    int downloads_at_once() const;
    HistoryKeeping history_keeping() const;

    QLineEdit* proxy_edit = nullptr;
    QLineEdit* password_edit = nullptr;
    QLineEdit* speed_limit_edit = nullptr;
    QSpinBox* connections_box = nullptr;
    QSpinBox* at_once_box = nullptr;
    QCheckBox* keep_history_box = nullptr;
    // 0 keeps the entries for good.
    QSpinBox* history_days_box = nullptr;
    QCheckBox* clipboard_box = nullptr;
    // Set by the window that opens it, read when OK accepted.
    QCheckBox* keep_in_tray_check = nullptr;
    QLabel* problem_label = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

private:
    Language language_;
    NetworkOptions chosen_;
};
