#pragma once

#include <vector>

#include <QAbstractTableModel>

#include "download/download_row.h"
#include "i18n/shared_language.h"

// The download list: every row added by Download or by a playlist, in the order they are to
// run, with its state. Rows are found by id, which stays while they move. `list_changed` tells
// when a row came, went, moved or changed state, which is what the list file keeps; progress
// changes only what is shown.
class DownloadListModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { title_column, saved_as_column, file_column, state_column, column_count };

    explicit DownloadListModel(SharedLanguage lang, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Appends the rows in their order, giving an id to each that has none, and answers the ids.
    std::vector<quint64> add_rows(std::vector<DownloadRow> rows);
    quint64 add_row(DownloadRow row);
    // A group id for the rows of one playlist, never equal to a row's id.
    quint64 new_group();

    const std::vector<DownloadRow>& rows() const { return rows_; }
    const DownloadRow* find(quint64 id) const;
    // The row's place in the list, or -1.
    int position(quint64 id) const;
    quint64 id_at(int position) const;

    // A new state clears the progress and the phase; `error` is kept for a failure only.
    void set_state(quint64 id, RowState state, const QString& error = {});
    void set_progress(quint64 id, const RowProgress& progress);
    void set_phase(quint64 id, const QString& key);

    // Removes a finished row; false for any other.
    bool remove(quint64 id);
    // Removes every finished row; answers how many.
    int clear_finished();
    // Swaps a queued row with its neighbour above (-1) or below (+1); false when it is not
    // queued or has no such neighbour.
    bool move(quint64 id, int step);

    // The text of the state column.
    QString state_text(const DownloadRow& row) const;

signals:
    void list_changed();

private:
    void _changed(int position, int column);

    SharedLanguage lang_;
    std::vector<DownloadRow> rows_;
    quint64 next_id_ = 1;
};
