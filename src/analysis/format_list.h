#pragma once

#include <optional>
#include <vector>

#include <QTreeWidget>

#include "analysis/format_item.h"

// The format list: a flat multi-column list whose natural height is ten rows.
// Its columns keep their initial widths as a minimum and share any extra width
// in proportion to them, so the headings always span the whole list.
class FormatList final : public QTreeWidget {
    Q_OBJECT

public:
    explicit FormatList(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    void set_base_widths(std::vector<int> widths);

    // Shows the rows of the format list, each under its row identifier, and selects the
    // preferred one; false when there is none (the list is empty). `unknown_text` and
    // `audio_only_text` are the current language's words.
    bool show_rows(const std::vector<FormatItem>& rows, const QString& unknown_text,
                   const QString& audio_only_text);
    // The row identifier of the selected row.
    std::optional<QString> selected_id() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _share_width();

    std::vector<int> base_widths_;
};
