#pragma once

#include <unordered_set>
#include <vector>

#include <QAbstractTableModel>

#include "history/history_entry.h"
#include "i18n/language.h"

// The history as rows, newest first, narrowed to the entries whose title, address or file name
// holds the filter's text (case aside). The entries are kept oldest first, so that a new one
// is appended; the shown rows are indices into them.
class HistoryModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { title_column, saved_as_column, file_column, size_column, date_column, columns };

    explicit HistoryModel(Language language, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Every entry, oldest first (as the database answers them).
    void set_entries(std::vector<HistoryEntry> entries);
    // A newly saved entry.
    void add(HistoryEntry entry);
    void remove(const std::unordered_set<qint64>& ids);
    void clear();
    // Removes the entries saved before `saved_at`.
    void forget_before(qint64 saved_at);
    // The files of `missing` are not there, those of the other entries are.
    void set_missing(const std::unordered_set<qint64>& missing);

    void set_filter(const QString& text);
    const QString& filter() const { return filter_; }

    // The entry of a shown row, or nothing.
    const HistoryEntry* entry_at(int row) const;
    const std::vector<HistoryEntry>& entries() const { return entries_; }

private:
    // Fills `shown_` from the entries and the filter, newest first.
    void _refilter();
    bool _matches(const HistoryEntry& entry) const;

    Language language_;
    std::vector<HistoryEntry> entries_;
    std::vector<int> shown_;
    QString filter_;
    QString needle_;
};
