#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "analysis/playlist_model.h"
#include "app/app.h"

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

// The list of the videos, with the quality choice for the whole list and the buttons that
// tick or clear every video beside it: below the information panel there is room for a few
// rows only, and a row of controls above the list would leave two of them.
QWidget* App::_build_playlist_page() {
    auto* page = new QWidget;
    // The format list alone gives the frame its natural height.
    page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    auto* body = new QHBoxLayout(page);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);

    playlist_model = new PlaylistModel({QStringLiteral("#"), _tr(QStringLiteral("video_title")),
                                        _tr(QStringLiteral("video_duration"))},
                                       this);
    playlist_view = new PlaylistView;
    playlist_view->setModel(playlist_model);
    playlist_view->setRootIsDecorated(false);
    playlist_view->setItemsExpandable(false);
    playlist_view->setUniformRowHeights(true);
    playlist_view->setAllColumnsShowFocus(true);
    playlist_view->setSelectionMode(QAbstractItemView::SingleSelection);
    playlist_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    playlist_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QHeaderView* header = playlist_view->header();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(PlaylistModel::title_column, QHeaderView::Stretch);
    header->resizeSection(PlaylistModel::place_column, 90);
    header->resizeSection(PlaylistModel::duration_column, 90);
    playlist_view->setAccessibleName(playlist_caption_);
    body->addWidget(playlist_view, 1);

    auto* side = new QVBoxLayout;
    side->setSpacing(4);
    auto* choice = new QHBoxLayout;
    choice->setSpacing(8);
    auto* quality_label = new QLabel(_tr(QStringLiteral("quality")));
    quality_combo = new QComboBox;
    for (const ListQuality quality : LIST_QUALITIES)
        quality_combo->addItem(_tr(quality_key(quality)));
    quality_combo->setCurrentIndex(static_cast<int>(playlist_quality));
    quality_label->setBuddy(quality_combo);
    quality_combo->setAccessibleName(quality_label->text());
    choice->addWidget(quality_label);
    choice->addWidget(quality_combo, 1);
    side->addLayout(choice);
    auto* check_all_btn = new QPushButton(_tr(QStringLiteral("check_all")));
    auto* check_none_btn = new QPushButton(_tr(QStringLiteral("check_none")));
    side->addWidget(check_all_btn);
    side->addWidget(check_none_btn);
    side->addStretch(1);
    body->addLayout(side);

    connect(quality_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(LIST_QUALITIES.size()))
            playlist_quality = LIST_QUALITIES[static_cast<std::size_t>(index)];
    });
    connect(check_all_btn, &QPushButton::clicked, this,
            [this] { playlist_model->set_all_checked(true); });
    connect(check_none_btn, &QPushButton::clicked, this,
            [this] { playlist_model->set_all_checked(false); });
    return page;
}

void App::_show_format_page(bool playlist) {
    format_pages->setCurrentWidget(playlist ? playlist_page : format_tree);
    fmtframe->setTitle(playlist ? playlist_caption_ : format_caption_);
}

bool App::_showing_playlist() const {
    return format_pages->currentWidget() == playlist_page;
}

void App::_fill_playlist(std::vector<PlaylistEntry> entries) {
    _clear_formats();
    const bool any = !entries.empty();
    playlist_model->set_entries(std::move(entries));
    _show_format_page(true);
    if (!any)
        return;
    playlist_view->setCurrentIndex(playlist_model->index(0, PlaylistModel::place_column));
    playlist_view->scrollToTop();
    // A list run keeps Download disabled until it ends; single downloads add to the list.
    if (!playlist_stop)
        download_btn->setEnabled(true);
}
