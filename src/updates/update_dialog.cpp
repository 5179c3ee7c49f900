#include "updates/update_dialog.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "i18n/text_pair.h"
#include "info/web_address.h"

namespace {

constexpr TextPair DIALOG_TITLE{"新しいバージョンがあります", "Update Available"};
constexpr TextPair MESSAGE{"新しいバージョン {tag} が公開されています。\n\nどうしますか？",
                           "A new version {tag} is available.\n\nWhat would you like to do?"};
constexpr TextPair OPEN_TEXT{"更新ページを開く", "Open update page"};
constexpr TextPair LATER_TEXT{"あとで", "Later"};
constexpr TextPair SKIP_TEXT{"このバージョンをスキップ", "Skip this version"};

} // namespace

UpdateDialog::UpdateDialog(QWidget* owner, Language language, const QString& tag,
                           const QString& page)
    : QDialog(owner)
    , tag_(tag)
    , page_(page) {
    setWindowTitle(in_language(language, DIALOG_TITLE));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(18, 18, 18, 18);
    frame->setSpacing(0);
    // The dialog keeps the size its content needs and cannot be resized.
    frame->setSizeConstraint(QLayout::SetFixedSize);

    // The tag comes from the network: shown as plain text, never as markup.
    auto* message =
        new QLabel(in_language(language, MESSAGE).replace(QStringLiteral("{tag}"), tag));
    message->setTextFormat(Qt::PlainText);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    frame->addWidget(message, 0, Qt::AlignLeft);
    frame->addSpacing(16);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    open_btn = new QPushButton(in_language(language, OPEN_TEXT));
    later_btn = new QPushButton(in_language(language, LATER_TEXT));
    skip_btn = new QPushButton(in_language(language, SKIP_TEXT));
    row->addWidget(open_btn);
    row->addSpacing(8);
    row->addWidget(later_btn);
    row->addSpacing(8);
    row->addWidget(skip_btn);
    row->addStretch(1);
    frame->addLayout(row);

    connect(open_btn, &QPushButton::clicked, this, [this] { finish(QStringLiteral("open")); });
    connect(later_btn, &QPushButton::clicked, this, [this] { finish(QStringLiteral("later")); });
    connect(skip_btn, &QPushButton::clicked, this, [this] { finish(QStringLiteral("skip")); });
}

void UpdateDialog::finish(const QString& choice) {
    if (finished_)
        return;
    finished_ = true;
    _apply(choice);
    // Hiding gives the input back to the other windows.
    hide();
    deleteLater();
}

void UpdateDialog::_apply(const QString& choice) {
    if (choice == u"open") {
        // A page that is not an http or https address opens nothing.
        if (const std::optional<QUrl> address = web_address(page_))
            QDesktopServices::openUrl(*address);
        return;
    }
    emit postponed(choice, tag_);
}

void UpdateDialog::reject() {
    close();
}

void UpdateDialog::closeEvent(QCloseEvent* event) {
    finish(QStringLiteral("later"));
    event->accept();
}
