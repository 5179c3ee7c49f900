/*
 * Builds the history tab and wires its widgets to the session and the session's model. Typing goes
 * straight to the model's filter, while removing and clearing go through the session, so that the
 * database follows the rows. Open, folder, copy and download again act on the current row; remove
 * acts on the selected rows, which may be several. Changes of selection, current row or model lead
 * to `_update_buttons`, which works out afresh what is enabled. The session must outlive the view,
 * which holds references to it and its model.
 */
#include "history/history_view.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include "analysis/row_list.h"
#include "history/history_model.h"
#include "history/history_session.h"
#include "i18n/text_pair.h"
#include "platform/folder_view.h"

namespace {

// Serves as the tab's caption, the list's accessible name and the title of the question before
// clearing.
constexpr TextPair HISTORY{"履歴", "History"};
constexpr TextPair FILTER_HINT{"タイトル、URL、ファイル名で絞り込み (Ctrl+F)",
                               "Filter by title, URL or file name (Ctrl+F)"};
constexpr TextPair OPEN{"ファイルを開く", "Open File"};
constexpr TextPair FOLDER{"フォルダを開く", "Open Folder"};
constexpr TextPair COPY{"リンクをコピー", "Copy Link"};
constexpr TextPair AGAIN{"再ダウンロード", "Download Again"};
constexpr TextPair REMOVE{"削除", "Remove"};
constexpr TextPair CLEAR{"履歴を消去", "Clear History"};
constexpr TextPair CLEAR_QUESTION{"履歴をすべて消去しますか？保存したファイルは削除されません。",
                                  "Clear the whole history? The saved files are not deleted."};

} // namespace

HistoryView::HistoryView(HistorySession& session, Language language, QWidget* parent)
    : QWidget(parent)
    , session_(session)
    , model_(session.model())
    , language_(language) {
    // The widgets below are made without a parent; the layouts installed on this view give them
    // one, and with it their deletion.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    filter_ = new QLineEdit;
    filter_->setPlaceholderText(in_language(language, FILTER_HINT));
    filter_->setAccessibleName(in_language(language, FILTER_HINT));

    view_ = new QTreeView;
    // Comes before the header and selection code: it creates the sections that are sized below and
    // the selection model that is connected further down. Setting a model again would replace that
    // selection model and leave the connections on the old one.
    view_->setModel(&model_);
    make_row_list(*view_);
    // Set after `make_row_list`, so that this mode is the one that holds.
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setAccessibleName(in_language(language, HISTORY));
    QHeaderView* header = view_->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    // Widths are counted in digits to follow the font: with digits 8 pixels wide the four fixed
    // columns take 128, 224, 80 and 136 pixels, and the title stretches over what is left.
    const int digit = view_->fontMetrics().horizontalAdvance(u'0');
    header->setSectionResizeMode(HistoryModel::title_column, QHeaderView::Stretch);
    header->resizeSection(HistoryModel::saved_as_column, 16 * digit);
    header->resizeSection(HistoryModel::file_column, 28 * digit);
    header->resizeSection(HistoryModel::size_column, 10 * digit);
    header->resizeSection(HistoryModel::date_column, 17 * digit);
    column->addWidget(view_, 1);

    // The filter shares the buttons' row, so that the tab is no taller than the download list's.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(filter_, 1);
    // Appends to the row, so the order of the calls below is the order of the buttons from the
    // filter onwards.
    const auto button = [&](TextPair label) {
        auto* made = new QPushButton(in_language(language, label));
        buttons->addWidget(made);
        return made;
    };
    open_ = button(OPEN);
    folder_ = button(FOLDER);
    copy_ = button(COPY);
    again_ = button(AGAIN);
    remove_ = button(REMOVE);
    clear_ = button(CLEAR);
    column->addLayout(buttons);

    connect(filter_, &QLineEdit::textChanged, &model_, &HistoryModel::set_filter);
    // Down from the filter goes into the rows, so that the keyboard reaches them at once.
    connect(
        new QShortcut(QKeySequence(Qt::Key_Down), filter_, nullptr, nullptr, Qt::WidgetShortcut),
        &QShortcut::activated, this, [this] {
            view_->setFocus(Qt::TabFocusReason);
            // A current row from before is kept; otherwise the first row becomes current, if the
            // filter leaves any.
            if (!view_->currentIndex().isValid() && model_.rowCount() > 0)
                view_->setCurrentIndex(model_.index(0, 0));
        });
    connect(open_, &QPushButton::clicked, this, &HistoryView::_open_file);
    connect(folder_, &QPushButton::clicked, this, &HistoryView::_open_folder);
    connect(copy_, &QPushButton::clicked, this, [this] {
        if (const HistoryEntry* entry = model_.entry_at(_current_row()))
            QGuiApplication::clipboard()->setText(entry->url);
    });
    connect(again_, &QPushButton::clicked, this, [this] {
        if (const HistoryEntry* entry = model_.entry_at(_current_row()))
            emit download_again(entry->url);
    });
    connect(remove_, &QPushButton::clicked, this, [this] { session_.remove(_selected_ids()); });
    connect(clear_, &QPushButton::clicked, this, &HistoryView::_clear);

    // The shortcut works only while the list itself has the focus, so Delete in the filter still
    // edits its text.
    connect(
        new QShortcut(QKeySequence(Qt::Key_Delete), view_, nullptr, nullptr, Qt::WidgetShortcut),
        &QShortcut::activated, this, [this] { session_.remove(_selected_ids()); });
    // Qt tells the main Return key from the keypad's Enter, so both are bound.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(keys, view_, nullptr, nullptr, Qt::WidgetShortcut),
                &QShortcut::activated, this, &HistoryView::_open_file);
    connect(view_, &QTreeView::doubleClicked, this, &HistoryView::_open_file);

    // The selection decides about Remove, the current row about the buttons for one entry; either
    // can change without the other, as when Ctrl and an arrow key move the current row alone.
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &HistoryView::_update_buttons);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &HistoryView::_update_buttons);
    // The model is watched too: a reset drops the selection without a signal from the selection
    // model, a first row gives Clear something to do, and changed data may alter an entry's
    // `missing`.
    connect(&model_, &QAbstractItemModel::modelReset, this, &HistoryView::_update_buttons);
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &HistoryView::_update_buttons);
    connect(&model_, &QAbstractItemModel::dataChanged, this, &HistoryView::_update_buttons);
    _update_buttons();
}

QSize HistoryView::sizeHint() const {
    // The layout's preferred height would count the list's own, larger hint, so the minimum is
    // given instead.
    return {QWidget::sizeHint().width(), minimumSizeHint().height()};
}

void HistoryView::focus_filter() {
    filter_->setFocus(Qt::ShortcutFocusReason);
    filter_->selectAll();
}

void HistoryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The clear button's icon is sought through the icon theme's folders, which took
    // milliseconds from the window's first showing; the filter is seen only on this tab.
    filter_->setClearButtonEnabled(true);
    // Has no effect until the session's entries have been read into the model.
    session_.check_files();
}

int HistoryView::_current_row() const {
    const QModelIndex current = view_->currentIndex();
    // -1 stands for no current row; `entry_at` answers nothing for it, which the callers test.
    return current.isValid() ? current.row() : -1;
}

std::vector<qint64> HistoryView::_selected_ids() const {
    std::vector<qint64> ids;
    // Gives one index for each wholly selected row. Ids are collected because row numbers shift
    // with the filter and mean nothing to the database.
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        if (const HistoryEntry* entry = model_.entry_at(index.row()))
            ids.push_back(entry->id);
    return ids;
}

void HistoryView::_update_buttons() {
    const HistoryEntry* entry = model_.entry_at(_current_row());
    open_->setEnabled(entry && !entry->missing);
    folder_->setEnabled(entry != nullptr);
    copy_->setEnabled(entry != nullptr);
    again_->setEnabled(entry != nullptr);
    remove_->setEnabled(view_->selectionModel()->hasSelection());
    // Asks for all entries, not the shown rows: with five entries and a filter that matches none,
    // Clear stays enabled.
    clear_->setEnabled(!model_.entries().empty());
}

// A file that went away since it was last looked for is shown as missing instead.
void HistoryView::_open_file() {
    // Enter and a double click arrive here whatever the Open button's state, so the entry and its
    // file are checked again.
    const HistoryEntry* entry = model_.entry_at(_current_row());
    if (!entry)
        return;
    if (!QFileInfo::exists(entry->path)) {
        session_.check_files();
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(entry->path));
}

// The folder is shown even when the file has gone from it.
void HistoryView::_open_folder() {
    if (const HistoryEntry* entry = model_.entry_at(_current_row()))
        show_folder(QFileInfo(entry->path).absolutePath());
}

void HistoryView::_clear() {
    // Closing the box or answering No changes nothing. Yes also clears the entries that the filter
    // hides.
    if (QMessageBox::question(this, in_language(language_, HISTORY),
                              in_language(language_, CLEAR_QUESTION)) == QMessageBox::Yes)
        session_.clear();
}

QString history_tab_title(Language language) {
    return in_language(language, HISTORY);
}
