#pragma once

#include <QWidget>

#include "i18n/language.h"

class DownloadListModel;
class DownloadSession;
class QPushButton;
class QTreeView;

// The download list as the window shows it: its rows, and the actions on the selected row
// (stop, retry, remove, open its folder, move it up or down) and clearing the finished rows;
// how many run at once is chosen in the Options window. Delete removes the selected finished row,
// Enter opens its folder. It acts on the downloads and knows nothing of the window around it.
class DownloadListView final : public QWidget {
    Q_OBJECT

public:
    DownloadListView(DownloadSession& session, Language language, QWidget* parent = nullptr);

    // No taller than it needs to be to show its buttons and a row or two: the window decides
    // how much more it gets.
    QSize sizeHint() const override;

    QTreeView* view() const { return view_; }

    QPushButton* stop_button() const { return stop_; }
    QPushButton* retry_button() const { return retry_; }
    QPushButton* remove_button() const { return remove_; }
    QPushButton* clear_button() const { return clear_; }
    QPushButton* folder_button() const { return folder_; }
    QPushButton* up_button() const { return up_; }
    QPushButton* down_button() const { return down_; }

private:
    // The id of the selected row, or 0.
    quint64 _selected() const;
    void _update_buttons();
    void _remove();
    void _open_folder();
    void _move(int step);

    DownloadSession& session_;
    DownloadListModel& model_;
    QTreeView* view_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* retry_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* folder_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
};
