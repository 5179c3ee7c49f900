/*
 * Builds the dialog from the values it is given and holds the user's edits in the widgets until OK
 * or Cancel. OK sends the proxy, password, speed limit and connections through one check, and only
 * a success replaces chosen_ and closes the window. The downloads at once and the history settings
 * skip that check: their widgets bound them, and the getters read those widgets directly.
 */
#include "options/options_window.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "download/downloads_at_once.h"
#include "i18n/catalogue.h"
#include "i18n/text_pair.h"
#include "notify/notify_texts.h"

namespace {

constexpr TextPair HISTORY{"履歴", "History"};
constexpr TextPair KEEP_HISTORY{"保存したファイルを履歴に記録する",
                                "Keep a history of the saved files"};
constexpr TextPair HISTORY_DAYS{"履歴を残す期間", "Keep entries for"};
// Shown in place of the number when the days box stands at 0.
constexpr TextPair FOREVER{"無期限", "Always"};
constexpr TextPair DAYS_SUFFIX{" 日", " days"};

// A field under its label, with a line of smaller text below it that tells what it takes.
void add_field(QFormLayout* form, const QString& label_text, QWidget* field,
               const QString& hint_text = {}) {
    auto* label = new QLabel(label_text);
    // A form row given a ready-made label sets no buddy itself, so the label is tied to its field
    // here, hint or not.
    label->setBuddy(field);
    field->setAccessibleName(label_text);
    if (hint_text.isEmpty()) {
        form->addRow(label, field);
        return;
    }
    // The field and its hint share one cell of the form. They have no parent yet; adding this
    // column to the form gives them the form's widget as owner.
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(field);
    auto* hint = new QLabel(hint_text);
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    QFont small = hint->font();
    // Relative to the current font, so it follows the user's setting: 10 points become 9.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    hint->setFont(small);
    hint->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(hint);
    // The hint is a separate label, so a screen reader on the field learns of it only through this
    // description.
    field->setAccessibleDescription(hint_text);
    form->addRow(label, column);
}

QSpinBox* spin_box(int minimum, int maximum, int value) {
    auto* box = new QSpinBox;
    // The range comes first: a new spin box stops at 99 and setValue clamps, so 365 set before it
    // would become 99. A value outside the given range is clamped to its nearest end.
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

} // namespace

OptionsWindow::OptionsWindow(QWidget* owner, Language language, const NetworkOptions& options,
                             int downloads_at_once, const HistoryKeeping& history,
                             bool watch_clipboard)
    : QDialog(owner)
    , language_(language)
    , chosen_(options) {
    const auto text = [language](const char* key) {
        return translate(language, QString::fromLatin1(key));
    };
    setWindowTitle(text("options_title"));
    auto* column = new QVBoxLayout(this);

    auto* network = new QGroupBox(text("network"));
    auto* network_form = new QFormLayout(network);
    network_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    proxy_edit = new QLineEdit(options.proxy);
    // Wide enough for a host name, a user and a port, in either language's font.
    proxy_edit->setMinimumWidth(42 * proxy_edit->fontMetrics().horizontalAdvance(u'0'));
    add_field(network_form, text("proxy"), proxy_edit, text("proxy_hint"));
    password_edit = new QLineEdit(options.proxy_password);
    password_edit->setEchoMode(QLineEdit::Password);
    add_field(network_form, text("proxy_password"), password_edit);
    speed_limit_edit = new QLineEdit(options.speed_limit);
    add_field(network_form, text("speed_limit"), speed_limit_edit, text("speed_limit_hint"));
    connections_box =
        spin_box(MIN_PARALLEL_CONNECTIONS, MAX_PARALLEL_CONNECTIONS, options.parallel_connections);
    add_field(network_form, text("parallel_connections"), connections_box,
              text("parallel_connections_hint"));
    column->addWidget(network);

    auto* list = new QGroupBox(text("downloads"));
    auto* list_form = new QFormLayout(list);
    at_once_box = spin_box(MIN_DOWNLOADS_AT_ONCE, MAX_DOWNLOADS_AT_ONCE, downloads_at_once);
    add_field(list_form, text("at_once"), at_once_box);
    clipboard_box = new QCheckBox(text("watch_clipboard"));
    clipboard_box->setChecked(watch_clipboard);
    list_form->addRow(clipboard_box);
    // Starts unchecked, as the constructor takes no value for it.
    keep_in_tray_check = new QCheckBox(keep_in_tray_text(language));
    list_form->addRow(keep_in_tray_check);
    column->addWidget(list);

    auto* kept = new QGroupBox(in_language(language, HISTORY));
    auto* kept_form = new QFormLayout(kept);
    keep_history_box = new QCheckBox(in_language(language, KEEP_HISTORY));
    keep_history_box->setChecked(history.on);
    kept_form->addRow(keep_history_box);
    // The special text stands for the minimum, so the range must begin at 0. The suffix is left
    // off it: 0 reads "Always", 30 reads "30 days".
    history_days_box = spin_box(0, MAX_HISTORY_DAYS, history.days);
    history_days_box->setSpecialValueText(in_language(language, FOREVER));
    history_days_box->setSuffix(in_language(language, DAYS_SUFFIX));
    // The toggled signal tells only of later changes, so the opening state is set by hand. A
    // disabled box keeps its number, which returns when the history is switched on again.
    history_days_box->setEnabled(history.on);
    add_field(kept_form, in_language(language, HISTORY_DAYS), history_days_box);
    connect(keep_history_box, &QCheckBox::toggled, history_days_box, &QSpinBox::setEnabled);
    column->addWidget(kept);

    problem_label = new QLabel;
    problem_label->setTextFormat(Qt::PlainText);
    problem_label->setWordWrap(true);
    problem_label->setStyleSheet(QStringLiteral("color: #b00020;"));
    // Takes no room in the layout until a check fails.
    problem_label->hide();
    column->addWidget(problem_label);

    auto* buttons = new QDialogButtonBox;
    ok_btn = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_btn->setDefault(true);
    cancel_btn = buttons->addButton(text("cancel"), QDialogButtonBox::RejectRole);
    column->addWidget(buttons);
    // Leads to the override below, so OK closes nothing before the check passes. Cancel goes to
    // the dialog's plain reject and leaves chosen_ alone.
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionsWindow::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &OptionsWindow::reject);
}

void OptionsWindow::accept() {
    const OptionsCheck check =
        check_network_options(proxy_edit->text(), password_edit->text(), speed_limit_edit->text(),
                              connections_box->value(), language_);
    // A refusal leaves chosen_ and every field as they were, so the user can correct the text and
    // press OK again.
    if (!check.options) {
        problem_label->setText(check.problem);
        problem_label->show();
        // The window grows to hold the message rather than squeeze the fields above it.
        adjustSize();
        return;
    }
    chosen_ = *check.options;
    // A password typed into the address moves to its own field, shown as dots, for as long as
    // the closed window lasts.
    proxy_edit->setText(chosen_.proxy);
    password_edit->setText(chosen_.proxy_password);
    // Comes last because it closes the dialog and signals acceptance: whoever reacts to that must
    // already find the new options in chosen_.
    QDialog::accept();
}

// Reads the box as it stands, so unlike chosen() it also returns an edit that was cancelled; it
// counts only after acceptance.
int OptionsWindow::downloads_at_once() const {
    return at_once_box->value();
}

// The days are given even when the history is off, so the number survives switching it off.
HistoryKeeping OptionsWindow::history_keeping() const {
    return {keep_history_box->isChecked(), history_days_box->value()};
}
