#pragma once

#include <functional>
#include <vector>

#include <QString>
#include <QWidget>

#include "app/presets.h"
#include "i18n/language.h"

class QAction;
class QComboBox;
class QInputDialog;
class QPushButton;

// The presets' drop-down, where picking one applies it, and the button whose menu saves the
// current choices under a name, renames or deletes the chosen preset, or makes it the one
// applied at start. It edits the list and the default's name it is given, which outlive it.
class PresetBar final : public QWidget {
    Q_OBJECT

public:
    PresetBar(Language language, std::vector<Preset>& presets, QString& default_name,
              std::function<Preset()> current, QWidget* parent = nullptr);

    // Shows `name` as the chosen preset, as when it was picked.
    void show_chosen(const QString& name);

    // The name's dialog while it is open.
    QInputDialog* name_dialog() const { return name_dialog_; }

    QComboBox* combo = nullptr;
    QPushButton* manage_btn = nullptr;
    QAction* save_action = nullptr;
    QAction* rename_action = nullptr;
    QAction* delete_action = nullptr;
    QAction* default_action = nullptr;

signals:
    void picked(const Preset& preset);
    // The list or the default changed, to be saved.
    void changed();

private:
    void _fill(const QString& chosen);
    void _update_actions();
    QString _chosen_name() const;
    void _ask_name(const QString& title, const QString& name,
                   std::function<void(const QString&)> named);
    void _save_as(const QString& name);
    void _rename(const QString& from, const QString& to);
    void _delete();
    void _set_default(bool on);

    Language language_;
    std::vector<Preset>& presets_;
    QString& default_name_;
    std::function<Preset()> current_;
    QInputDialog* name_dialog_ = nullptr;
};
