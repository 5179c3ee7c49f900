#include "app/widget_binding.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>

namespace {

// A read-only drop-down may hold a value that is none of its entries (a saved
// "None" in a window whose entry reads "使用しない"); it is then shown as the
// placeholder of an empty selection.
void show_in_combo(QComboBox* combo, const QString& value) {
    const int index = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        combo->setPlaceholderText(value);
    combo->setCurrentIndex(index);
}

} // namespace

void bind(TextVar& var, QLineEdit* entry) {
    entry->setText(var.get());
    QPointer<QLineEdit> guarded(entry);
    var.observe([guarded](const QString& value) {
        if (guarded && guarded->text() != value)
            guarded->setText(value);
    });
    // textEdited covers typing and the field's own cut and paste, never setText.
    QObject::connect(entry, &QLineEdit::textEdited, entry,
                     [&var](const QString& text) { var.set(text); });
}

void bind(TextVar& var, QLabel* label) {
    // Titles and uploaders come from the network: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(var.get());
    QPointer<QLabel> guarded(label);
    var.observe([guarded](const QString& value) {
        if (guarded)
            guarded->setText(value);
    });
}

void bind(TextVar& var, QComboBox* combo) {
    show_in_combo(combo, var.get());
    QPointer<QComboBox> guarded(combo);
    var.observe([guarded](const QString& value) {
        if (guarded && (guarded->currentIndex() < 0 || guarded->currentText() != value))
            show_in_combo(guarded, value);
    });
    QObject::connect(combo, &QComboBox::activated, combo,
                     [&var, combo](int index) { var.set(combo->itemText(index)); });
}

void bind(FlagVar& var, QCheckBox* box) {
    box->setChecked(var.get());
    QPointer<QCheckBox> guarded(box);
    var.observe([guarded](bool value) {
        if (guarded && guarded->isChecked() != value)
            guarded->setChecked(value);
    });
    QObject::connect(box, &QCheckBox::toggled, box, [&var](bool checked) {
        if (var.get() != checked)
            var.set(checked);
    });
}

void bind(NumberVar& var, QProgressBar* bar) {
    const auto show = [bar](double value) {
        bar->setValue(static_cast<int>(std::lround(value)));
    };
    show(var.get());
    QPointer<QProgressBar> guarded(bar);
    var.observe([guarded, show](double value) {
        if (guarded)
            show(value);
    });
}
