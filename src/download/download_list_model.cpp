/*
 * Keeps the download rows in one vector and shows them to Qt views as a flat table of text.
 * Callers name a row by id; a change looks up its place, alters the vector and tells the views,
 * with a begin/end pair when rows come, go or move and dataChanged for a single cell. Changes to
 * rows, order or state then end with list_changed, so its listeners see the finished list. Words
 * are translated when a view asks for them, in the language held at that moment.
 */
#include "download/download_list_model.h"

#include <algorithm>

#include "i18n/catalogue.h"
#include "i18n/number_text.h"

DownloadListModel::DownloadListModel(SharedLanguage lang, QObject* parent)
    : QAbstractTableModel(parent)
    , lang_(std::move(lang)) {}

int DownloadListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DownloadListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant DownloadListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const DownloadRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case title_column:
        return row.title;
    case saved_as_column:
        return row.saved_as;
    case file_column:
        return row.job.file_name;
    case state_column:
        return state_text(row);
    default:
        return {};
    }
}

QVariant DownloadListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // In the order of Column, since the section number is the index; a column added there needs
    // its key at the same place here.
    static const char* const KEYS[column_count]{"video_title", "saved_as", "file_name", "state"};
    if (section < 0 || section >= column_count)
        return {};
    return translate(lang_.load(), QString::fromLatin1(KEYS[section]));
}

QString DownloadListModel::state_text(const DownloadRow& row) const {
    const Language language = lang_.load();
    const auto text = [language](const char* key) {
        return translate(language, QString::fromLatin1(key));
    };
    switch (row.state) {
    case RowState::queued:
        return text("queued");
    case RowState::saved:
        return text("saved");
    case RowState::failed:
        return text("failed_because").replace(QStringLiteral("{reason}"), row.error);
    case RowState::cancelled:
        return text("cancelled");
    case RowState::skipped:
        return text("skipped_exists");
    case RowState::running:
        break;
    }
    // The phase goes before the progress, because set_phase leaves the last figures in place;
    // set_progress clears the phase, so whichever was reported last is shown.
    if (!row.phase_key.isEmpty())
        return translate(language, row.phase_key);
    if (!row.progress)
        return text("starting");
    QStringList parts{one_decimal(row.progress->percent) + u'%'};
    if (!row.progress->speed.isEmpty())
        parts << row.progress->speed;
    if (!row.progress->eta.isEmpty())
        parts << text("eta_left").replace(QStringLiteral("{eta}"), row.progress->eta);
    return parts.join(QStringLiteral("  "));
}

std::vector<quint64> DownloadListModel::add_rows(std::vector<DownloadRow> rows) {
    std::vector<quint64> ids;
    if (rows.empty())
        return ids;
    ids.reserve(rows.size());
    // All rows are looked at before any id is given, or a new id could equal one that a later row
    // brings. With next_id_ at 1 and rows of ids 0 and 7, the second in group 9, the counter
    // becomes 10 and the first row gets 10.
    for (const DownloadRow& row : rows)
        next_id_ = std::max({next_id_, row.id + 1, row.group + 1});
    for (DownloadRow& row : rows) {
        if (row.id == 0)
            row.id = next_id_++;
        ids.push_back(row.id);
    }
    const int first = rowCount();
    // Qt wants the last new row itself, not the one after it: three rows added to five are 5 to 7.
    // The early return for an empty vector keeps the last from falling below the first.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    endInsertRows();
    emit list_changed();
    return ids;
}

quint64 DownloadListModel::add_row(DownloadRow row) {
    std::vector<DownloadRow> one;
    one.push_back(std::move(row));
    return add_rows(std::move(one)).front();
}

quint64 DownloadListModel::new_group() {
    return next_id_++;
}

int DownloadListModel::position(quint64 id) const {
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [id](const DownloadRow& row) { return row.id == id; });
    return found == rows_.end() ? -1 : static_cast<int>(found - rows_.begin());
}

// The pointer is into rows_: adding or removing rows can leave it dangling, and a move can put
// another row behind it. Keep the id and look it up again.
const DownloadRow* DownloadListModel::find(quint64 id) const {
    const int at = position(id);
    return at < 0 ? nullptr : &rows_[static_cast<std::size_t>(at)];
}

quint64 DownloadListModel::id_at(int position) const {
    return position >= 0 && position < rowCount() ? rows_[static_cast<std::size_t>(position)].id
                                                  : 0;
}

void DownloadListModel::_changed(int position, int column) {
    const QModelIndex at = index(position, column);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::ToolTipRole});
}

void DownloadListModel::set_state(quint64 id, RowState state, const QString& error) {
    const int at = position(id);
    if (at < 0)
        return;
    DownloadRow& row = rows_[static_cast<std::size_t>(at)];
    row.state = state;
    // Figures and phase of an earlier run go too, so a row that runs again begins with the
    // starting text.
    row.progress.reset();
    row.phase_key.clear();
    row.error = state == RowState::failed ? error : QString();
    _changed(at, state_column);
    emit list_changed();
}

// No list_changed here: the list store writes the file on that signal, and progress would set off
// writes while a row runs.
void DownloadListModel::set_progress(quint64 id, const RowProgress& progress) {
    const int at = position(id);
    if (at < 0)
        return;
    DownloadRow& row = rows_[static_cast<std::size_t>(at)];
    row.progress = progress;
    row.phase_key.clear();
    _changed(at, state_column);
}

void DownloadListModel::set_phase(quint64 id, const QString& key) {
    const int at = position(id);
    if (at < 0)
        return;
    rows_[static_cast<std::size_t>(at)].phase_key = key;
    _changed(at, state_column);
}

bool DownloadListModel::remove(quint64 id) {
    const int at = position(id);
    if (at < 0 || !is_finished(rows_[static_cast<std::size_t>(at)].state))
        return false;
    beginRemoveRows({}, at, at);
    rows_.erase(rows_.begin() + at);
    endRemoveRows();
    emit list_changed();
    return true;
}

int DownloadListModel::clear_finished() {
    const auto kept = std::count_if(rows_.begin(), rows_.end(),
                                    [](const DownloadRow& row) { return !is_finished(row.state); });
    const int removed = rowCount() - static_cast<int>(kept);
    // Returning before the reset spares the views: a reset makes them drop their current row, and
    // list_changed would announce nothing new.
    if (removed == 0)
        return 0;
    beginResetModel();
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                               [](const DownloadRow& row) { return is_finished(row.state); }),
                rows_.end());
    endResetModel();
    emit list_changed();
    return removed;
}

bool DownloadListModel::move(quint64 id, int step) {
    const int at = position(id);
    const int to = at + step;
    // An unknown id has at -1, and a step of 1 would make to 0, a real row; so at is tested by
    // itself.
    if (at < 0 || (step != -1 && step != 1) || to < 0 || to >= rowCount() ||
        rows_[static_cast<std::size_t>(at)].state != RowState::queued)
        return false;
    // Qt names the place before which the row goes: one further down when moving down.
    beginMoveRows({}, at, at, {}, step < 0 ? to : to + 1);
    std::swap(rows_[static_cast<std::size_t>(at)], rows_[static_cast<std::size_t>(to)]);
    endMoveRows();
    emit list_changed();
    return true;
}
