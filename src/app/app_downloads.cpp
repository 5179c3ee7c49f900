// App's entry points of the downloads: Download and Cancel, and what the download list's runs
// tell the window.
#include <QPushButton>

#include "analysis/analysis_session.h"
#include "analysis/playlist_model.h"
#include "analysis/playlist_page.h"
#include "app/app.h"
#include "download/download_list_view.h"
#include "download/download_request.h"
#include "download/download_session.h"
#include "download/save_choices_panel.h"
#include "links/link_batch.h"

// Pressed with the keyboard, Download hands the focus on to Cancel when the run starts at
// once; a row that waits leaves it where the next one can be added.
void App::_start() {
    const bool list = _showing_playlist();
    DownloadPress press{url_var.get(),
                        analysis->video_url(),
                        dest_var.get(),
                        analysis->has_video_info() ? &*analysis->video_info() : nullptr,
                        list,
                        list ? std::nullopt : _selected_format(),
                        list ? playlist_page->model()->checked_entries()
                             : std::vector<PlaylistEntry>{},
                        playlist_quality,
                        thumb_var.get(),
                        _chosen_subtitles(),
                        choices_panel->choices()};
    std::optional<NewDownloads> added = downloads_for_press(this, lang.load(), press,
                                                            {[this] { return _validate_tools(); },
                                                             [this] {
                                                                 _save_settings();
                                                             }});
    if (!added)
        return;
    const bool focused = download_btn->hasFocus();
    const quint64 first = downloads->add(std::move(*added));
    if (focused && downloads->scheduler().is_running(first))
        cancel_btn->setFocus(Qt::TabFocusReason);
}

void App::_cancel() {
    downloads->cancel_followed();
}

void App::_update_cancel() {
    const bool running = downloads->running();
    if (!running && cancel_btn->hasFocus())
        download_btn->setFocus(Qt::TabFocusReason);
    cancel_btn->setEnabled(running);
}

void App::_handle_download(const WorkerMessage& message) {
    downloads->handle(message);
}

void App::_handle_engine_ready(const WorkerMessage&) {
    downloads->start_waiting();
    link_batch->start();
}

// Download stays usable while rows run, so that more can be added: only the analysis decides
// whether it is, since a run that ends during an analysis would otherwise offer it for a
// format list that is being refilled.
void App::_connect_downloads() {
    connect(downloads, &DownloadSession::status, this,
            [this](const QString& text) { status_var.set(text); });
    connect(downloads, &DownloadSession::progress, this,
            [this](double percent) { progress_var.set(percent); });
    connect(downloads, &DownloadSession::log, this, &App::_log);
    connect(downloads, &DownloadSession::runs_changed, this, &App::_update_cancel);
    connect(downloads, &DownloadSession::download_failed, this, [this](const QString& explanation) {
        show_download_failed(this, lang.load(), explanation);
    });
    connect(downloads, &DownloadSession::group_finished, this,
            [this](const PlaylistSummary& summary) {
                show_playlist_summary(this, lang.load(), summary);
            });
}
