/*
 * Opens a modal box directly, or through a zero-delay timer while the download list is active.
 */
#include "app/box_beside_list.h"

#include <QTimer>

#include "download/download_session.h"

void show_box_beside_list(QObject* context, const DownloadSession& downloads,
                          const std::function<void()>& show) {
    if (downloads.active())
        QTimer::singleShot(0, context, show);
    else
        show();
}
