#include "analysis/format_list.h"

#include <numeric>

#include <QHeaderView>

#include "analysis/format_rows.h"
#include "analysis/row_list.h"

FormatList::FormatList(QWidget* parent)
    : QTreeWidget(parent) {
    make_row_list(*this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    header()->setDefaultAlignment(Qt::AlignCenter);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

QSize FormatList::sizeHint() const {
    constexpr int ROWS = 10;
    const int row_height = fontMetrics().height() + 6;
    const int height = header()->sizeHint().height() + ROWS * row_height + 2 * frameWidth();
    return {QTreeWidget::sizeHint().width(), height};
}

void FormatList::set_base_widths(std::vector<int> widths) {
    base_widths_ = std::move(widths);
    for (std::size_t column = 0; column < base_widths_.size(); ++column)
        setColumnWidth(static_cast<int>(column), base_widths_[column]);
}

bool FormatList::show_rows(const std::vector<FormatItem>& rows, const QString& unknown_text,
                           const QString& audio_only_text) {
    clear();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        auto* row =
            new QTreeWidgetItem(this, format_row_texts(rows[index], unknown_text, audio_only_text));
        row->setData(0, Qt::UserRole, row_identifier(index));
        for (int column = 0; column < row->columnCount(); ++column)
            row->setTextAlignment(column, Qt::AlignCenter);
    }
    const std::optional<std::size_t> preferred = preferred_row(rows);
    if (!preferred)
        return false;
    QTreeWidgetItem* row = topLevelItem(static_cast<int>(*preferred));
    setCurrentItem(row);
    scrollToItem(row);
    return true;
}

std::optional<QString> FormatList::selected_id() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return selected.front()->data(0, Qt::UserRole).toString();
}

void FormatList::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    _share_width();
}

void FormatList::_share_width() {
    const int total = std::accumulate(base_widths_.begin(), base_widths_.end(), 0);
    const int available = viewport()->width();
    if (total <= 0 || available <= total)
        return;
    int given = 0;
    for (std::size_t column = 0; column + 1 < base_widths_.size(); ++column) {
        const int width = base_widths_[column] * available / total;
        setColumnWidth(static_cast<int>(column), width);
        given += width;
    }
    setColumnWidth(static_cast<int>(base_widths_.size()) - 1, available - given);
}
