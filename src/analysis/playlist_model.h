#pragma once

#include <cstddef>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "analysis/playlist_listing.h"

// The videos of a list as the window shows them: a check box with the video's place in the
// list, its title and its duration. Every video is checked when the list is set. It holds
// one small record per video and makes no object per row, so a list of thousands is set,
// scrolled and ticked as fast as one of ten.
class PlaylistModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { place_column, title_column, duration_column, column_count };

    // `headings` name the three columns in their order.
    explicit PlaylistModel(QStringList headings, QObject* parent = nullptr);

    void set_entries(std::vector<PlaylistEntry> entries);
    void clear();
    void set_all_checked(bool checked);

    const std::vector<PlaylistEntry>& entries() const { return entries_; }
    std::size_t checked_count() const { return checked_count_; }
    // The checked videos in the list's order.
    std::vector<PlaylistEntry> checked_entries() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QStringList headings_;
    std::vector<PlaylistEntry> entries_;
    std::vector<bool> checked_;
    std::size_t checked_count_ = 0;
};

// What the title column shows: the list's title for the video, else its address.
QString shown_title(const PlaylistEntry& entry);
