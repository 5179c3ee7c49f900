#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QDialog>

#include "download/save_choices.h"
#include "i18n/language.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The name the analysed video's file would get with `choices` (their name template among them),
// relative to the chosen folder; empty when nothing analysed names one.
using NamePreview = std::function<QString(const SaveChoices& choices)>;

// The choices beyond the format: a part of the analysed video, its chapters, SponsorBlock's
// segments, and the formats of a video and of the sound alone. OK checks the part against the
// video's `duration` (only its order when that is not known) and, when something is wrong, says
// what in the dialog and keeps it open; otherwise `chosen` holds the choices. Without
// `part_allowed` (a list is shown, or nothing analysed) the part's fields are off and empty.
// The file name template's field shows, as it is typed, the name `preview` gives, or why the
// template is refused, which OK refuses too.
class SaveChoicesDialog final : public QDialog {
    Q_OBJECT

public:
    SaveChoicesDialog(QWidget* owner, Language language, const SaveChoices& choices,
                      std::optional<double> duration, bool part_allowed, NamePreview preview = {});

    void accept() override;

    // What OK accepted; the choices it opened with until then.
    const SaveChoices& chosen() const { return chosen_; }

    QGroupBox* part_group = nullptr;
    QLineEdit* start_edit = nullptr;
    QLineEdit* end_edit = nullptr;
    QComboBox* chapters_combo = nullptr;
    QComboBox* sponsor_combo = nullptr;
    // In the order of SPONSOR_CATEGORIES.
    std::vector<QCheckBox*> category_boxes;
    QComboBox* container_combo = nullptr;
    QComboBox* audio_combo = nullptr;
    QComboBox* kbps_combo = nullptr;
    QLineEdit* name_edit = nullptr;
    QLabel* name_preview_label = nullptr;
    QLabel* problem_label = nullptr;
    QPushButton* ok_btn = nullptr;
    QPushButton* cancel_btn = nullptr;
    QPushButton* defaults_btn = nullptr;

private:
    void _show(const SaveChoices& choices);
    void _update_enabled();
    void _show_problem(const QString& problem);
    void _update_name_preview();

    Language language_;
    std::optional<double> duration_;
    NamePreview preview_;
    SaveChoices chosen_;
};
