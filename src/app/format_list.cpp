#include "app/format_list.h"

#include <QHeaderView>

FormatList::FormatList(QWidget* parent)
    : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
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
