#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include "download/save_choices.h"
#include "download/save_choices_dialog.h"
#include "i18n/language.h"

class QLabel;
class QPushButton;

// "More…" beside Download, with a short line of what is chosen when it is not the defaults. The
// button opens the SaveChoicesDialog; what it accepts is the panel's until chosen again, but the
// part, which belongs to one video, only until another video is analysed.
class SaveChoicesPanel final : public QWidget {
    Q_OBJECT

public:
    SaveChoicesPanel(Language language, const SaveChoices& choices, QWidget* parent = nullptr);

    // What the next press of Download saves the analysed video with.
    const SaveChoices& choices() const { return choices_; }

    // The analysis now shown: a video of `duration` (nothing when not known) at `url`, or, when
    // not `single`, a list, whose videos take no part. Another video than the last drops the
    // part.
    void set_video(const QString& url, std::optional<double> duration, bool single);

    // Choices taken from elsewhere, such as a preset; the part stays, since it belongs to the
    // video shown.
    void set_choices(const SaveChoices& choices);

    // What the dialog previews the file's name with (see NamePreview).
    void set_name_preview(NamePreview preview) { preview_ = std::move(preview); }

    // The dialog while it is open.
    SaveChoicesDialog* dialog() const { return dialog_; }

    QPushButton* more_btn = nullptr;
    QLabel* summary_label = nullptr;

signals:
    // OK was pressed in the dialog; `choices()` holds what it accepted.
    void chosen();

private:
    void _open();
    void _show_summary();

    Language language_;
    SaveChoices choices_;
    QString url_;
    std::optional<double> duration_;
    bool single_ = false;
    NamePreview preview_;
    SaveChoicesDialog* dialog_ = nullptr;
};
