#include <QMessageBox>
#include <QPushButton>

#include "app/app.h"
#include "app/worker_thread.h"
#include "download/playlist_plan.h"
#include "download/playlist_run.h"
#include "download/playlist_texts.h"

namespace {

enum class ExistingFiles { replace, skip, stop };

// One question for the whole run. Escape stops, Enter skips what exists.
ExistingFiles ask_about_existing(QWidget* parent, Language language, const QStringList& names) {
    QMessageBox box(QMessageBox::Question, existing_files_title(language),
                    existing_files_question(language, names),
                    QMessageBox::YesToAll | QMessageBox::NoToAll | QMessageBox::Cancel, parent);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::YesToAll)->setText(replace_all_text(language));
    box.button(QMessageBox::NoToAll)->setText(skip_existing_text(language));
    box.button(QMessageBox::Cancel)->setText(stop_text(language));
    box.setDefaultButton(QMessageBox::NoToAll);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::YesToAll:
        return ExistingFiles::replace;
    case QMessageBox::NoToAll:
        return ExistingFiles::skip;
    default:
        return ExistingFiles::stop;
    }
}

} // namespace

// Runs after the checks of _start, with the destination made and the settings saved.
void App::_start_playlist(const QString& dest, const std::vector<PlaylistEntry>& chosen) {
    const Language language = lang.load();
    const ListQuality quality = playlist_quality;
    const std::vector<bool> exists = existing_files(chosen, dest, quality);
    QStringList existing;
    for (std::size_t index = 0; index < chosen.size(); ++index)
        if (exists[index])
            existing << playlist_file_name(chosen[index], quality);
    ExistingFiles answer = ExistingFiles::skip;
    if (!existing.isEmpty()) {
        answer = ask_about_existing(this, language, existing);
        if (answer == ExistingFiles::stop)
            return;
    }

    progress_var.set(0.0);
    cancel_btn->setEnabled(true);
    // Download pressed with the keyboard would leave the focus on no control once disabled.
    if (download_btn->hasFocus())
        cancel_btn->setFocus(Qt::TabFocusReason);
    download_btn->setEnabled(false);
    status_var.set(_tr(QStringLiteral("starting")));
    _log(playlist_started_log_line(static_cast<int>(chosen.size()), quality));

    PlaylistRun run{playlist_run_items(chosen, exists, answer == ExistingFiles::skip),
                    {},
                    _common_ytdlp_args(),
                    dest,
                    quality,
                    answer == ExistingFiles::replace,
                    thumb_var.get()};
    playlist_stop = std::make_shared<std::atomic<bool>>(false);
    start_worker([run = std::move(run), queue = q, slot = proc, stop = playlist_stop,
                  engine = engine_copy]() mutable {
        bool from_file = false;
        run.launch = [&engine, &from_file](const QStringList& command) {
            EngineLaunch launch = engine->launch(command);
            from_file = from_file || !launch.from_copy;
            return launch;
        };
        run_playlist(run, *queue, *slot, *stop);
        // The file was replaced since the copy was made, or none was made yet.
        if (from_file)
            engine->prepare();
    });
}

void App::_handle_playlist_item(const WorkerMessage& message) {
    const auto* item = message.payload_as<PlaylistItemStarted>();
    if (!item)
        return;
    progress_var.set(0.0);
    status_var.set(playlist_item_status(lang.load(), *item));
}

void App::_handle_playlist_progress(const WorkerMessage& message) {
    if (const auto* percent = message.payload_as<double>())
        progress_var.set(*percent);
}

void App::_handle_playlist_item_done(const WorkerMessage& message) {
    const auto* item = message.payload_as<PlaylistItemDone>();
    if (!item)
        return;
    const bool failed = item->outcome == ItemOutcome::failed;
    _log(playlist_item_log_line(*item, failed ? _friendly_error(item->details) : QString()));
}

void App::_handle_playlist_done(const WorkerMessage& message) {
    const auto* summary = message.payload_as<PlaylistSummary>();
    if (!summary)
        return;
    playlist_stop.reset();
    download_btn->setEnabled(_has_video_info());
    _update_cancel();
    const Language language = lang.load();
    status_var.set(playlist_summary_status(language, *summary));
    _log(playlist_summary_log_line(*summary));
    QMessageBox box(summary->failed.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                    playlist_summary_title(language), playlist_summary_message(language, *summary),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
