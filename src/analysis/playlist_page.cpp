#include "analysis/playlist_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "analysis/playlist_model.h"
#include "analysis/row_list.h"
#include "i18n/catalogue.h"

namespace {

class PlaylistView final : public QTreeView {
protected:
    // Space ticks or clears the current video from whichever of its cells has the focus.
    void keyPressEvent(QKeyEvent* event) override {
        const QModelIndex box = currentIndex().siblingAtColumn(PlaylistModel::place_column);
        if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier ||
            !box.isValid()) {
            QTreeView::keyPressEvent(event);
            return;
        }
        const bool checked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        model()->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
};

} // namespace

// The quality choice and the buttons that tick or clear every video stand beside the list:
// below the information panel there is room for a few rows only, and a row of controls above
// the list would leave two of them.
PlaylistPage::PlaylistPage(Language language, const QString& caption, ListQuality quality,
                           QWidget* parent)
    : QWidget(parent) {
    const auto text = [language](const QString& key) {
        return translate(language, key);
    };
    // The format list alone gives the frame its natural height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto* body = new QHBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);

    model_ = new PlaylistModel({QStringLiteral("#"), text(QStringLiteral("video_title")),
                                text(QStringLiteral("video_duration"))},
                               this);
    view_ = new PlaylistView;
    view_->setModel(model_);
    make_row_list(*view_);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QHeaderView* header = view_->header();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(PlaylistModel::title_column, QHeaderView::Stretch);
    header->resizeSection(PlaylistModel::place_column, 90);
    header->resizeSection(PlaylistModel::duration_column, 90);
    view_->setAccessibleName(caption);
    body->addWidget(view_, 1);

    auto* side = new QVBoxLayout;
    side->setSpacing(4);
    auto* choice = new QHBoxLayout;
    choice->setSpacing(8);
    auto* quality_label = new QLabel(text(QStringLiteral("quality")));
    quality_ = new QComboBox;
    for (const ListQuality each : LIST_QUALITIES)
        quality_->addItem(text(quality_key(each)));
    quality_->setCurrentIndex(static_cast<int>(quality));
    quality_label->setBuddy(quality_);
    quality_->setAccessibleName(quality_label->text());
    choice->addWidget(quality_label);
    choice->addWidget(quality_, 1);
    side->addLayout(choice);
    auto* check_all_btn = new QPushButton(text(QStringLiteral("check_all")));
    auto* check_none_btn = new QPushButton(text(QStringLiteral("check_none")));
    side->addWidget(check_all_btn);
    side->addWidget(check_none_btn);
    side->addStretch(1);
    body->addLayout(side);

    connect(quality_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(LIST_QUALITIES.size()))
            emit quality_chosen(LIST_QUALITIES[static_cast<std::size_t>(index)]);
    });
    connect(check_all_btn, &QPushButton::clicked, this, [this] { model_->set_all_checked(true); });
    connect(check_none_btn, &QPushButton::clicked, this,
            [this] { model_->set_all_checked(false); });
}

void PlaylistPage::show_entries(std::vector<PlaylistEntry> entries) {
    const bool any = !entries.empty();
    model_->set_entries(std::move(entries));
    if (!any)
        return;
    view_->setCurrentIndex(model_->index(0, PlaylistModel::place_column));
    view_->scrollToTop();
}
