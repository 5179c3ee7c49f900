#pragma once

#include <functional>

#include <QObject>
#include <QTimer>

#include "download/download_list_model.h"
#include "download/download_scheduler.h"
#include "i18n/shared_language.h"
#include "notify/notify_texts.h"

// Follows the download list for what the desktop is told outside the window: whether
// anything runs, how far the current stretch of downloads has come, and the notices of its
// ends. A single video's end is told when it is saved or fails, a stretch's account when the
// list is idle again after more than one row ended; none while the window is active, since it
// shows the same. A playlist's videos are told only in the account.
class DownloadWatch final : public QObject {
    Q_OBJECT

public:
    DownloadWatch(const DownloadListModel& model, DownloadScheduler& scheduler, SharedLanguage lang,
                  std::function<bool()> window_active, QObject* parent = nullptr);

    // Whether a row runs.
    bool busy() const { return busy_; }
    // The tray icon's tooltip.
    QString progress_text() const;

signals:
    void notice(const Notice& notice);
    // After the scheduler has started what follows an end, so that one row handing over to
    // the next does not count as idle.
    void busy_changed(bool busy);

private:
    void _on_ended(quint64 id);
    void _settle();

    const DownloadListModel& model_;
    DownloadScheduler& scheduler_;
    SharedLanguage lang_;
    std::function<bool()> window_active_;
    BatchAccount account_;
    bool busy_ = false;
    QTimer settle_;
};
