/*
 * Keeps the current choices and shows them as one line beside a button that opens the dialog.
 * Choices come in from the constructor, set_choices or an accepted dialog, and each of these ends
 * in _show_summary so that the line matches what choices() returns. The part is handled apart from
 * the rest, because it is tied to the URL last given to set_video.
 */
#include "download/save_choices_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "download/save_choices_dialog.h"
#include "download/save_choices_rules.h"
#include "i18n/text_pair.h"

namespace {

constexpr TextPair MORE{"詳細…", "More…"};
constexpr TextPair MORE_HINT{
    "動画の一部、チャプター、SponsorBlock、ファイル形式を選びます。",
    "Choose a part of the video, its chapters, SponsorBlock and the file formats."};

} // namespace

SaveChoicesPanel::SaveChoicesPanel(Language language, const SaveChoices& choices, QWidget* parent)
    : QWidget(parent)
    , language_(language)
    , choices_(choices) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Made without a parent: adding it to the row, which is already installed on the panel, gives
    // it to the panel.
    more_btn = new QPushButton(in_language(language, MORE));
    more_btn->setToolTip(in_language(language, MORE_HINT));
    summary_label = new QLabel;
    // The summary can contain the typed name template, which must not be read as markup.
    summary_label->setTextFormat(Qt::PlainText);
    // A long line takes a second one beside the buttons rather than running past the window's
    // edge at its first size.
    summary_label->setWordWrap(true);
    row->addWidget(more_btn);
    row->addSpacing(8);
    row->addWidget(summary_label, 1);
    connect(more_btn, &QPushButton::clicked, this, &SaveChoicesPanel::_open);
    _show_summary();
}

void SaveChoicesPanel::set_video(const QString& url, std::optional<double> duration, bool single) {
    // Compared before `url_` is replaced below. Analysing the same single video again keeps the
    // part.
    if (url != url_ || !single) {
        choices_.clip_start.reset();
        choices_.clip_end.reset();
    }
    url_ = url;
    duration_ = duration;
    single_ = single;
    _show_summary();
}

void SaveChoicesPanel::set_choices(const SaveChoices& choices) {
    const std::optional<double> start = choices_.clip_start;
    const std::optional<double> end = choices_.clip_end;
    choices_ = choices;
    choices_.clip_start = start;
    choices_.clip_end = end;
    _show_summary();
}

// Window-modal and opened rather than run, so that the window's own timers and the list go on.
void SaveChoicesPanel::_open() {
    // `dialog_` stays set until the dialog is destroyed, so a second press opens no second one.
    if (dialog_)
        return;
    dialog_ = new SaveChoicesDialog(window(), language_, choices_, duration_, single_, preview_);
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &QDialog::accepted, this, [this] {
        // The dialog is still alive here, since deletion on close is deferred to the event loop.
        // The choices and the summary are updated before the signal, so a receiver calling
        // choices() gets the new ones.
        choices_ = dialog_->chosen();
        _show_summary();
        emit chosen();
    });
    // By now the dialog is being torn down, so the pointer is only cleared and not followed.
    connect(dialog_, &QObject::destroyed, this, [this] { dialog_ = nullptr; });
    dialog_->open();
}

void SaveChoicesPanel::_show_summary() {
    const QString summary = choices_summary(choices_, language_);
    summary_label->setText(summary);
    summary_label->setToolTip(summary);
    more_btn->setAccessibleDescription(summary);
}
