#include "download/download_list_store.h"

#include "download/download_list_file.h"

DownloadListStore::DownloadListStore(const DownloadListModel& model, const QString& path,
                                     QObject* parent)
    : QObject(parent)
    , model_(model)
    , writer_(path) {
    pending_.setSingleShot(true);
    pending_.setInterval(0);
    connect(&pending_, &QTimer::timeout, this, &DownloadListStore::_write);
    connect(&model, &DownloadListModel::list_changed, &pending_, qOverload<>(&QTimer::start));
}

// The rows' texts are shared, not copied, so the copy costs the UI thread little; the document
// of a long list is made on the writer's thread.
void DownloadListStore::_write() {
    writer_.write([rows = model_.rows()] { return download_list_document(rows); });
}

void DownloadListStore::flush() {
    if (pending_.isActive()) {
        pending_.stop();
        _write();
    }
    writer_.wait_until_written();
}
