#pragma once

#include <vector>

#include <QWidget>

#include "analysis/list_quality.h"
#include "analysis/playlist_listing.h"
#include "i18n/language.h"

class PlaylistModel;
class QComboBox;
class QTreeView;

// What the format list's place shows for a list: its videos, each with a check box, the one
// quality choice for all of them and the buttons that tick or clear every video. Space ticks
// or clears the current video.
class PlaylistPage final : public QWidget {
    Q_OBJECT

public:
    // `caption` names the list for screen readers; `quality` is the choice shown first.
    PlaylistPage(Language language, const QString& caption, ListQuality quality,
                 QWidget* parent = nullptr);

    PlaylistModel* model() const { return model_; }
    QTreeView* view() const { return view_; }
    QComboBox* quality_box() const { return quality_; }

    // Shows the videos, every one ticked, the first current.
    void show_entries(std::vector<PlaylistEntry> entries);

signals:
    void quality_chosen(ListQuality quality);

private:
    PlaylistModel* model_ = nullptr;
    QTreeView* view_ = nullptr;
    QComboBox* quality_ = nullptr;
};
