#pragma once

#include <QTreeWidget>

// The format list: a flat multi-column list whose natural height is ten rows.
class FormatList final : public QTreeWidget {
    Q_OBJECT

public:
    explicit FormatList(QWidget* parent = nullptr);
    QSize sizeHint() const override;
};
