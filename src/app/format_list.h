#pragma once

#include <vector>

#include <QTreeWidget>

// The format list: a flat multi-column list whose natural height is ten rows.
// Its columns keep their initial widths as a minimum and share any extra width
// in proportion to them, so the headings always span the whole list.
class FormatList final : public QTreeWidget {
    Q_OBJECT

public:
    explicit FormatList(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    void set_base_widths(std::vector<int> widths);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _share_width();

    std::vector<int> base_widths_;
};
