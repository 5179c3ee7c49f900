// App's entry points of many links at once: the URL field, Paste, a drop on the window, a file
// of links and the clipboard watch hand them to the batch, which analyses them in turn and adds
// what it finds to the download list.
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "app/app.h"
#include "download/download_request.h"
#include "download/save_choices_panel.h"
#include "download/save_choices_rules.h"
#include "links/clipboard_watch.h"
#include "links/link_batch.h"
#include "links/link_text.h"

namespace {

// The links a drop holds: links themselves, the links in the files dropped, or the links in
// dropped text.
QStringList dropped_links(const QMimeData& data) {
    QStringList links;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            links << links_in_file(url.toLocalFile());
        else
            links << links_in_text(url.toString());
    }
    if (links.isEmpty() && data.hasText())
        links = links_in_text(data.text());
    return links;
}

} // namespace

void App::_take_links(const QStringList& links) {
    const QStringList distinct = distinct_links(links);
    if (distinct.size() == 1)
        url_var.set(distinct.front());
    else if (distinct.size() > 1)
        _add_links(links);
}

bool App::_take_field_links() {
    const QStringList links = links_in_text(url_var.get());
    if (distinct_links(links).size() < 2)
        return false;
    url_var.set(QString());
    _add_links(links);
    return true;
}

// The batch gets the choices of this moment: the folder, the list quality, the thumbnail and
// the preferred subtitles and the save choices but a part; the network options are those of each
// analysis and download.
void App::_add_links(const QStringList& links) {
    const std::optional<QString> dest = batch_destination(this, lang.load(), dest_var.get());
    if (!dest || !_validate_tools())
        return;
    _save_settings();
    const SubtitleChoice subtitles{subtitle_language, SubtitleSource::any, subtitle_way};
    link_batch->add(links, {*dest, playlist_quality, thumb_var.get(), subtitles,
                            without_clip(choices_panel->choices())});
}

void App::_add_links_from_file() {
    const QString path = QFileDialog::getOpenFileName(
        this, _tr(QStringLiteral("links_file_title")), dest_var.get(),
        _tr(QStringLiteral("links_file_filter")) + u" (*.txt *.url);;" +
            _tr(QStringLiteral("all_files")) + u" (*)");
    if (!path.isEmpty())
        _take_links(links_in_file(path));
}

void App::_handle_links(const WorkerMessage& message) {
    link_batch->handle(message);
}

void App::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() || event->mimeData()->hasText())
        event->acceptProposedAction();
}

void App::dropEvent(QDropEvent* event) {
    const QStringList links = dropped_links(*event->mimeData());
    if (links.isEmpty())
        return;
    event->acceptProposedAction();
    _take_links(links);
}

void App::_apply_clipboard_watch() {
    clipboard_watch.reset(watch_clipboard ? new ClipboardWatch(QGuiApplication::clipboard()->text())
                                          : nullptr);
}

void App::_on_clipboard_changed() {
    if (!clipboard_watch)
        return;
    _take_links(clipboard_watch->copied(QGuiApplication::clipboard()->text(), url_var.get()));
}
