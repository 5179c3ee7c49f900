#include "app/preset_bar.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "i18n/text_pair.h"

namespace {

constexpr TextPair PRESETS{"プリセット", "Presets"};
constexpr TextPair NO_PRESET{"（プリセットなし）", "(no preset)"};
constexpr TextPair PICK_HINT{
    "選ぶと、保存先、画質、字幕、サムネイル、詳細の選択をまとめて切り替えます。",
    "Picking one sets the folder, quality, subtitles, thumbnail and the "
    "More… choices at once."};
constexpr TextPair SAVE_AS{"現在の選択を保存(&S)…", "&Save current choices as…"};
constexpr TextPair RENAME{"名前を変更(&R)…", "&Rename…"};
constexpr TextPair DELETE{"削除(&D)", "&Delete"};
constexpr TextPair AT_START{"起動時に適用(&A)", "&Apply at start"};
constexpr TextPair SAVE_TITLE{"プリセットとして保存", "Save as preset"};
constexpr TextPair RENAME_TITLE{"プリセットの名前を変更", "Rename preset"};
constexpr TextPair NAME_LABEL{"プリセットの名前:", "Name of the preset:"};
constexpr TextPair BAD_NAME{"プリセットの名前は1〜60文字で、制御文字は使えません。",
                            "A preset's name is 1 to 60 characters, without control characters."};
constexpr TextPair REPLACE{
    "「{name}」という名前のプリセットはすでにあります。現在の選択で置き換えますか？",
    "A preset named “{name}” exists already. Replace it with the current "
    "choices?"};
constexpr TextPair TAKEN{"「{name}」という名前のプリセットはほかにあります。",
                         "Another preset is named “{name}”."};
constexpr TextPair CONFIRM_DELETE{"プリセット「{name}」を削除しますか？",
                                  "Delete the preset “{name}”?"};

QString with_name(Language language, TextPair pair, const QString& name) {
    return in_language(language, pair).replace(QStringLiteral("{name}"), name);
}

} // namespace

PresetBar::PresetBar(Language language, std::vector<Preset>& presets, QString& default_name,
                     std::function<Preset()> current, QWidget* parent)
    : QWidget(parent)
    , language_(language)
    , presets_(presets)
    , default_name_(default_name)
    , current_(std::move(current)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    combo = new QComboBox;
    combo->setPlaceholderText(in_language(language, NO_PRESET));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
    combo->setAccessibleName(in_language(language, PRESETS));
    manage_btn = new QPushButton(in_language(language, PRESETS));
    auto* menu = new QMenu(manage_btn);
    save_action = menu->addAction(in_language(language, SAVE_AS));
    rename_action = menu->addAction(in_language(language, RENAME));
    delete_action = menu->addAction(in_language(language, DELETE));
    menu->addSeparator();
    default_action = menu->addAction(in_language(language, AT_START));
    default_action->setCheckable(true);
    manage_btn->setMenu(menu);
    row->addWidget(combo);
    row->addWidget(manage_btn);

    connect(combo, &QComboBox::activated, this, [this](int index) {
        _update_actions();
        if (index >= 0 && static_cast<std::size_t>(index) < presets_.size())
            emit picked(presets_[static_cast<std::size_t>(index)]);
    });
    connect(save_action, &QAction::triggered, this, [this] {
        _ask_name(in_language(language_, SAVE_TITLE), _chosen_name(),
                  [this](const QString& name) { _save_as(name); });
    });
    connect(rename_action, &QAction::triggered, this, [this] {
        const QString from = _chosen_name();
        _ask_name(in_language(language_, RENAME_TITLE), from,
                  [this, from](const QString& to) { _rename(from, to); });
    });
    connect(delete_action, &QAction::triggered, this, &PresetBar::_delete);
    connect(default_action, &QAction::triggered, this, &PresetBar::_set_default);
    _fill(QString());
}

void PresetBar::show_chosen(const QString& name) {
    _fill(name);
}

void PresetBar::_fill(const QString& chosen) {
    combo->clear();
    for (const Preset& preset : presets_)
        combo->addItem(preset.name);
    const Preset* preset = chosen.isEmpty() ? nullptr : find_preset(presets_, chosen);
    combo->setCurrentIndex(preset ? static_cast<int>(preset - presets_.data()) : -1);
    _update_actions();
}

void PresetBar::_update_actions() {
    const QString name = _chosen_name();
    rename_action->setEnabled(!name.isEmpty());
    delete_action->setEnabled(!name.isEmpty());
    default_action->setEnabled(!name.isEmpty());
    default_action->setChecked(!name.isEmpty() && name == default_name_);
    // A long name is cut in the drop-down's narrow box; its tip shows it whole.
    const QString hint = in_language(language_, PICK_HINT);
    combo->setToolTip(name.isEmpty() ? hint : name + u'\n' + hint);
}

QString PresetBar::_chosen_name() const {
    const int index = combo->currentIndex();
    return index >= 0 && static_cast<std::size_t>(index) < presets_.size()
               ? presets_[static_cast<std::size_t>(index)].name
               : QString();
}

// Window-modal and opened rather than run, as the app's other dialogs are.
void PresetBar::_ask_name(const QString& title, const QString& name,
                          std::function<void(const QString&)> named) {
    if (name_dialog_)
        return;
    name_dialog_ = new QInputDialog(window());
    name_dialog_->setAttribute(Qt::WA_DeleteOnClose);
    name_dialog_->setWindowTitle(title);
    name_dialog_->setLabelText(in_language(language_, NAME_LABEL));
    name_dialog_->setTextValue(name);
    connect(name_dialog_, &QInputDialog::textValueSelected, this,
            [this, named = std::move(named)](const QString& text) {
                const std::optional<QString> checked = preset_name(text);
                if (!checked) {
                    QMessageBox::warning(this, in_language(language_, PRESETS),
                                         in_language(language_, BAD_NAME));
                    return;
                }
                named(*checked);
            });
    connect(name_dialog_, &QObject::destroyed, this, [this] { name_dialog_ = nullptr; });
    name_dialog_->open();
}

void PresetBar::_save_as(const QString& name) {
    if (const Preset* existing = find_preset(presets_, name)) {
        if (QMessageBox::question(this, in_language(language_, PRESETS),
                                  with_name(language_, REPLACE, existing->name)) !=
            QMessageBox::Yes)
            return;
    }
    Preset preset = current_();
    const Preset* existing = find_preset(presets_, name);
    // Replacing keeps the name as it was written, so that the default still names it.
    preset.name = existing ? existing->name : name;
    const QString kept = preset.name;
    put_preset(presets_, std::move(preset));
    _fill(kept);
    emit changed();
}

void PresetBar::_rename(const QString& from, const QString& to) {
    if (!rename_preset(presets_, from, to)) {
        QMessageBox::warning(this, in_language(language_, PRESETS),
                             with_name(language_, TAKEN, to));
        return;
    }
    if (default_name_ == from)
        default_name_ = to;
    _fill(to);
    emit changed();
}

void PresetBar::_delete() {
    const QString name = _chosen_name();
    if (name.isEmpty() ||
        QMessageBox::question(this, in_language(language_, PRESETS),
                              with_name(language_, CONFIRM_DELETE, name)) != QMessageBox::Yes)
        return;
    remove_preset(presets_, name);
    if (default_name_ == name)
        default_name_.clear();
    _fill(QString());
    emit changed();
}

void PresetBar::_set_default(bool on) {
    const QString name = _chosen_name();
    if (name.isEmpty())
        return;
    default_name_ = on ? name : QString();
    _update_actions();
    emit changed();
}
