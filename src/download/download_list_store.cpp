#include "download/download_list_store.h"

#include "download/download_list_file.h"
#include "i18n/text_pair.h"

namespace {

const QString PREFIX = QStringLiteral("[Download list] ");

constexpr TextPair NOT_KEPT{
    "ダウンロード一覧を保存できません。ファイルに書き込めませんでした（%1）。書き込めるまで繰り返"
    "し試みます。それまでに再起動すると、最後に保存できた時点の一覧に戻ります。",
    "The list cannot be kept: its file cannot be written (%1). Writing it is tried again until "
    "it succeeds; until then a restart brings back the list as it was last kept."};
constexpr TextPair KEPT_AGAIN{"ダウンロード一覧を再び保存できるようになりました。",
                              "The list is kept again: its file was written."};

} // namespace

// The writer tells from its own thread; the signals go out on this object's.
DownloadListStore::DownloadListStore(const DownloadListModel& model, const QString& path,
                                     QObject* parent)
    : QObject(parent)
    , model_(model)
    , writer_(path, [this](const std::optional<QString>& failure) {
        QMetaObject::invokeMethod(
            this,
            [this, failure] {
                if (failure)
                    emit cannot_keep(*failure);
                else
                    emit kept_again();
            },
            Qt::QueuedConnection);
    }) {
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

QString list_not_kept_log_line(const QString& reason, Language language) {
    return PREFIX + in_language(language, NOT_KEPT).arg(reason);
}

QString list_kept_again_log_line(Language language) {
    return PREFIX + in_language(language, KEPT_AGAIN);
}
