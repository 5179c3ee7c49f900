/*
 * Presents the history to a table view, newest entry first, with a text filter. The entries lie
 * oldest first in entries_, and shown_ holds the positions of those that match the filter, one for
 * each visible row. A row is thus turned into an entry through shown_, which has to be rebuilt
 * whenever positions in entries_ shift. Changes here touch memory alone; the database is not
 * written.
 */
#include "history/history_model.h"

#include <algorithm>

#include <QBrush>
#include <QDateTime>
#include <QFileInfo>
#include <QPalette>

#include "analysis/format_rows.h"
#include "i18n/text_pair.h"

using namespace Qt::StringLiterals;

namespace {

// Indexed by column number in headerData, so the order must be that of the columns.
constexpr TextPair HEADERS[] = {
    {"タイトル", "Title"}, {"保存内容", "Saved as"}, {"ファイル", "File"},
    {"サイズ", "Size"},    {"保存日時", "Saved on"},
};
constexpr TextPair MISSING{"（ファイルがありません）", "(file missing)"};
constexpr TextPair MISSING_TIP{"このファイルは移動または削除されています: %1",
                               "This file has been moved or deleted: %1"};

} // namespace

HistoryModel::HistoryModel(Language language, QObject* parent)
    : QAbstractTableModel(parent)
    , language_(language) {}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    // Qt asks this for each cell as a parent too; a table's cells have no children, so the answer
    // there is 0.
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns;
}

const HistoryEntry* HistoryModel::entry_at(int row) const {
    if (row < 0 || row >= static_cast<int>(shown_.size()))
        return nullptr;
    // The pointer lasts until entries_ next changes, since adding or erasing can move the
    // elements.
    return &entries_[static_cast<std::size_t>(shown_[static_cast<std::size_t>(row)])];
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    const HistoryEntry* entry = entry_at(index.row());
    if (!entry)
        return {};
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        switch (column) {
        case title_column:
            return entry->title;
        case saved_as_column:
            return entry->saved_as;
        case file_column: {
            const QString name = QFileInfo(entry->path).fileName();
            // A missing "clip.mp4" reads "(file missing) clip.mp4" in English.
            return entry->missing ? in_language(language_, MISSING) + u' ' + name : name;
        }
        case size_column:
            // A size of -1 means that it could not be read, and the cell stays blank.
            return entry->size < 0 ? QString()
                                   : human_size(static_cast<double>(entry->size), u"0 B"_s);
        case date_column:
            return QDateTime::fromMSecsSinceEpoch(entry->saved_at)
                .toLocalTime()
                .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        default:
            return {};
        }
    }
    if (role == Qt::ToolTipRole) {
        if (column == title_column)
            return entry->url;
        if (column == file_column)
            return entry->missing ? in_language(language_, MISSING_TIP).arg(entry->path)
                                  : entry->path;
    }
    if (role == Qt::ForegroundRole && entry->missing)
        return QPalette().brush(QPalette::Disabled, QPalette::Text);
    return {};
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columns)
        return {};
    return in_language(language_, HEADERS[section]);
}

void HistoryModel::set_entries(std::vector<HistoryEntry> entries) {
    beginResetModel();
    // The list is taken in the order given, oldest first, and is not sorted here.
    entries_ = std::move(entries);
    for (HistoryEntry& entry : entries_)
        if (entry.haystack.isEmpty())
            entry.haystack = entry_haystack(entry);
    _refilter();
    endResetModel();
}

void HistoryModel::add(HistoryEntry entry) {
    if (entry.haystack.isEmpty())
        entry.haystack = entry_haystack(entry);
    // Decided before the entry is moved from, and before the rows change, because beginInsertRows
    // must be announced first. An entry the filter hides is stored without a signal.
    const bool shown = _matches(entry);
    if (shown)
        beginInsertRows({}, 0, 0);
    entries_.push_back(std::move(entry));
    if (shown) {
        // Appending leaves the earlier positions valid: with three entries, {2, 1, 0} becomes {3,
        // 2, 1, 0}.
        shown_.insert(shown_.begin(), static_cast<int>(entries_.size() - 1));
        endInsertRows();
    }
}

void HistoryModel::remove(const std::unordered_set<qint64>& ids) {
    // Erasing shifts the positions behind it (without entry 1, entry 3 becomes 2), so shown_ is
    // rebuilt inside a full reset; views lose their selection by it.
    beginResetModel();
    std::erase_if(entries_, [&](const HistoryEntry& entry) { return ids.contains(entry.id); });
    _refilter();
    endResetModel();
}

void HistoryModel::clear() {
    set_entries({});
}

void HistoryModel::forget_before(qint64 saved_at) {
    beginResetModel();
    std::erase_if(entries_, [&](const HistoryEntry& entry) { return entry.saved_at < saved_at; });
    _refilter();
    endResetModel();
}

void HistoryModel::set_missing(const std::unordered_set<qint64>& missing) {
    // The set is the whole truth, not an addition: an entry whose id is not in it counts as
    // present again. The filter ignores this flag, so the rows stay as they are and a repaint is
    // enough.
    for (HistoryEntry& entry : entries_)
        entry.missing = missing.contains(entry.id);
    if (!shown_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
}

void HistoryModel::set_filter(const QString& text) {
    if (text == filter_)
        return;
    beginResetModel();
    filter_ = text;
    // Folded like the haystack, so " Foo " is searched as "foo"; blanks alone leave an empty
    // needle, which matches every entry.
    needle_ = text.trimmed().toCaseFolded();
    _refilter();
    endResetModel();
}

bool HistoryModel::_matches(const HistoryEntry& entry) const {
    return needle_.isEmpty() || entry.haystack.contains(needle_);
}

void HistoryModel::_refilter() {
    shown_.clear();
    if (needle_.isEmpty())
        shown_.reserve(entries_.size());
    // Walking backwards puts the newest first. The counter is signed so that it can reach -1,
    // where it also starts when there are no entries. Callers wrap this in a model reset, as it
    // sends no signals itself.
    for (int at = static_cast<int>(entries_.size()) - 1; at >= 0; --at)
        if (_matches(entries_[static_cast<std::size_t>(at)]))
            shown_.push_back(at);
}
