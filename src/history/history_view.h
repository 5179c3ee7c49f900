#pragma once

#include <vector>

#include <QWidget>

#include "i18n/language.h"

class HistoryModel;
class HistorySession;
class QLineEdit;
class QPushButton;
class QTreeView;

// The history as the window shows it: a filter that narrows the rows as it is typed, the rows
// newest first, and what can be done with the selected ones: open the file or its folder, copy
// the page's address, download it again, remove them, or clear the whole history. Enter opens
// the selected file, Delete removes the selected rows. Each time it is shown it looks again for
// the entries' files; the filter's clear button comes with its first showing. It acts on the
// history and knows nothing of the window around it.
class HistoryView final : public QWidget {
    Q_OBJECT

public:
    HistoryView(HistorySession& session, Language language, QWidget* parent = nullptr);

    // As small as its buttons and a row or two allow: the window decides what it gets.
    QSize sizeHint() const override;

    // Puts the focus in the filter with its text selected, so that typing replaces it.
    void focus_filter();

    QLineEdit* filter() const { return filter_; }
    QTreeView* view() const { return view_; }
    QPushButton* open_button() const { return open_; }
    QPushButton* folder_button() const { return folder_; }
    QPushButton* copy_button() const { return copy_; }
    QPushButton* again_button() const { return again_; }
    QPushButton* remove_button() const { return remove_; }
    QPushButton* clear_button() const { return clear_; }

signals:
    // Download again: the page's address, for the window to analyse.
    void download_again(const QString& url);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The ids of the selected rows, and the current row's entry's index in the shown rows.
    std::vector<qint64> _selected_ids() const;
    int _current_row() const;
    void _update_buttons();
    void _open_file();
    void _open_folder();
    void _clear();

    HistorySession& session_;
    HistoryModel& model_;
    Language language_;
    QLineEdit* filter_ = nullptr;
    QTreeView* view_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* folder_ = nullptr;
    QPushButton* copy_ = nullptr;
    QPushButton* again_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* clear_ = nullptr;
};

// The caption of the history's tab.
QString history_tab_title(Language language);
