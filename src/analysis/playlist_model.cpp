#include "analysis/playlist_model.h"

#include <algorithm>
#include <utility>

PlaylistModel::PlaylistModel(QStringList headings, QObject* parent)
    : QAbstractTableModel(parent)
    , headings_(std::move(headings)) {}

void PlaylistModel::set_entries(std::vector<PlaylistEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    checked_.assign(entries_.size(), true);
    checked_count_ = entries_.size();
    endResetModel();
}

void PlaylistModel::clear() {
    set_entries({});
}

void PlaylistModel::set_all_checked(bool checked) {
    if (entries_.empty())
        return;
    std::fill(checked_.begin(), checked_.end(), checked);
    checked_count_ = checked ? entries_.size() : 0;
    emit dataChanged(index(0, place_column), index(rowCount() - 1, place_column),
                     {Qt::CheckStateRole});
}

std::vector<PlaylistEntry> PlaylistModel::checked_entries() const {
    std::vector<PlaylistEntry> chosen;
    chosen.reserve(checked_count_);
    for (std::size_t row = 0; row < entries_.size(); ++row)
        if (checked_[row])
            chosen.push_back(entries_[row]);
    return chosen;
}

int PlaylistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int PlaylistModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    const PlaylistEntry& entry = entries_[row];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case place_column:
            return index.row() + 1;
        case title_column:
            return shown_title(entry);
        case duration_column:
            return entry.duration;
        default:
            return {};
        }
    case Qt::CheckStateRole:
        if (index.column() == place_column)
            return checked_[row] ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return (index.column() == title_column ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::Alignment(Qt::AlignCenter))
            .toInt();
    default:
        return {};
    }
}

bool PlaylistModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != place_column ||
        !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const auto row = static_cast<std::size_t>(index.row());
    const bool checked = value.toInt() == Qt::Checked;
    if (checked_[row] != checked) {
        checked_[row] = checked;
        checked_count_ = checked ? checked_count_ + 1 : checked_count_ - 1;
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    return true;
}

Qt::ItemFlags PlaylistModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == place_column)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant PlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= headings_.size())
        return {};
    if (role == Qt::DisplayRole)
        return headings_[section];
    if (role == Qt::TextAlignmentRole)
        return Qt::Alignment(Qt::AlignCenter).toInt();
    return {};
}

QString shown_title(const PlaylistEntry& entry) {
    return entry.title.isEmpty() ? entry.url : entry.title;
}
