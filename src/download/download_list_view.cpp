/*
 * Shows the download list with a row of buttons beneath it and turns clicks and keys into calls on
 * the row that is current at that moment. Stopping and retrying go to the session; removing,
 * clearing and reordering go straight to the model. The actions do not touch the buttons
 * themselves: the model's signals and a change of current row lead to _update_buttons, which works
 * out each one anew.
 */
#include "download/download_list_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>
#include <QVBoxLayout>

#include "analysis/row_list.h"
#include "download/download_list_model.h"
#include "download/download_session.h"
#include "i18n/catalogue.h"
#include "platform/folder_view.h"

DownloadListView::DownloadListView(DownloadSession& session, Language language, QWidget* parent)
    : QWidget(parent)
    , session_(session)
    , model_(session.model()) {
    const auto text = [language](const char* key) {
        return translate(language, QString::fromLatin1(key));
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    view_ = new QTreeView;
    // Set before the header and selection code below: the header has no sections to size without a
    // model, and setModel gives the view a new selection model.
    view_->setModel(&model_);
    make_row_list(*view_);
    view_->setAccessibleName(text("downloads"));
    QHeaderView* header = view_->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    // The title takes what the other columns leave; those are wide enough for their usual
    // texts in either language.
    const int digit = view_->fontMetrics().horizontalAdvance(u'0');
    header->setSectionResizeMode(DownloadListModel::title_column, QHeaderView::Stretch);
    // Widths are counted in digits to follow the font: at 7 pixels a digit these three are 112,
    // 196 and 210 pixels.
    header->resizeSection(DownloadListModel::saved_as_column, 16 * digit);
    header->resizeSection(DownloadListModel::file_column, 28 * digit);
    header->resizeSection(DownloadListModel::state_column, 30 * digit);
    column->addWidget(view_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    const auto button = [&](const char* key) {
        auto* made = new QPushButton(text(key));
        buttons->addWidget(made);
        return made;
    };
    stop_ = button("stop");
    retry_ = button("retry");
    remove_ = button("remove");
    clear_ = button("clear_finished");
    folder_ = button("open_folder");
    up_ = button("move_up");
    down_ = button("move_down");
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(stop_, &QPushButton::clicked, this, [this] { session_.cancel(_selected()); });
    connect(retry_, &QPushButton::clicked, this, [this] { session_.retry(_selected()); });
    connect(remove_, &QPushButton::clicked, this, &DownloadListView::_remove);
    connect(clear_, &QPushButton::clicked, this, [this] { model_.clear_finished(); });
    connect(folder_, &QPushButton::clicked, this, &DownloadListView::_open_folder);
    connect(up_, &QPushButton::clicked, this, [this] { _move(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { _move(1); });

    // The key acts only while the list itself has the focus, so Delete still edits text elsewhere.
    // It stays active when the button is disabled; the model then refuses a row that is not
    // finished.
    connect(
        new QShortcut(QKeySequence(Qt::Key_Delete), view_, nullptr, nullptr, Qt::WidgetShortcut),
        &QShortcut::activated, this, &DownloadListView::_remove);
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(keys, view_, nullptr, nullptr, Qt::WidgetShortcut),
                &QShortcut::activated, this, &DownloadListView::_open_folder);

    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DownloadListView::_update_buttons);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &DownloadListView::_update_buttons);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &DownloadListView::_update_buttons);
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, &DownloadListView::_update_buttons);
    connect(&model_, &QAbstractItemModel::rowsMoved, this, &DownloadListView::_update_buttons);
    // clear_finished resets the model, and the selection model drops its current row then without
    // a signal, so the reset has to be listened for itself.
    connect(&model_, &QAbstractItemModel::modelReset, this, &DownloadListView::_update_buttons);
    _update_buttons();
}

QSize DownloadListView::sizeHint() const {
    return {QWidget::sizeHint().width(), minimumSizeHint().height()};
}

quint64 DownloadListView::_selected() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? model_.id_at(current.row()) : 0;
}

void DownloadListView::_update_buttons() {
    // With nothing current the id is 0, which no row has, so row is null and every button but
    // clear_ ends up disabled.
    const DownloadRow* row = model_.find(_selected());
    const auto in = [row](std::initializer_list<RowState> states) {
        return row && std::find(states.begin(), states.end(), row->state) != states.end();
    };
    stop_->setEnabled(in({RowState::queued, RowState::running}));
    retry_->setEnabled(in({RowState::failed, RowState::cancelled}));
    remove_->setEnabled(row && is_finished(row->state));
    folder_->setEnabled(row != nullptr);
    const int at = row ? model_.position(row->id) : -1;
    up_->setEnabled(in({RowState::queued}) && at > 0);
    // The place alone is not enough: with no row, at is -1 and at + 1 is 0, which would pass in a
    // list that has rows. In a list of three the last row is at 2, and 3 is not below 3.
    down_->setEnabled(in({RowState::queued}) && at + 1 < model_.rowCount());
    clear_->setEnabled(
        std::any_of(model_.rows().begin(), model_.rows().end(),
                    [](const DownloadRow& each) { return is_finished(each.state); }));
}

void DownloadListView::_remove() {
    model_.remove(_selected());
}

void DownloadListView::_open_folder() {
    if (const DownloadRow* row = model_.find(_selected()))
        show_folder(row->job.dest);
}

void DownloadListView::_move(int step) {
    // The id still names the row after the move, when its position has changed; making that row
    // current lets the next click move it again.
    const quint64 id = _selected();
    if (model_.move(id, step))
        view_->setCurrentIndex(model_.index(model_.position(id), DownloadListModel::title_column));
}
