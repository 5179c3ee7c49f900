#include "app/widget_binding.h"

#include <cmath>
#include <memory>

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
    // Set while the value itself puts its text into the field, so that the
    // field's echo of that write is not taken for a second write.
    const auto showing = std::make_shared<bool>(false);
    QPointer<QLineEdit> guarded(entry);
    var.observe([guarded, showing](const QString& value) {
        if (!guarded || guarded->text() == value)
            return;
        *showing = true;
        guarded->setText(value);
        *showing = false;
    });
    // textChanged, unlike textEdited, also follows what assistive tools and
    // input methods put into the field through setText and its kin.
    QObject::connect(entry, &QLineEdit::textChanged, entry, [&var, showing](const QString& text) {
        if (!*showing)
            var.set(text);
    });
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
