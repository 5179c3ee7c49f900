#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "analysis/playlist_model.h"
#include "app/app.h"
#include "app/worker_thread.h"
#include "download/download_command.h"
#include "download/download_list_model.h"
#include "download/download_run.h"
#include "download/download_scheduler.h"
#include "download/file_name.h"
#include "i18n/number_text.h"
#include "i18n/text_pair.h"
#include "persistence/json_document.h"

namespace {

struct Check {
    TextPair title;
    TextPair message;
};

constexpr Check NO_URL{{"URL", "URL"},
                       {"動画URLを貼り付けてください。", "Please paste a video URL."}};
constexpr Check NO_FORMAT{{"映像形式", "Video format"},
                          {"一覧からダウンロードする映像形式を選択してください。",
                           "Please select a video format from the list."}};
constexpr Check NO_VIDEO{{"動画", "Videos"},
                         {"一覧でダウンロードする動画にチェックを入れてください。",
                          "Please tick at least one video in the list."}};
constexpr Check NO_DESTINATION{{"保存先", "Destination"},
                               {"保存先を選んでください。", "Please select a destination folder."}};
constexpr Check NOT_ANALYSED{{"解析", "Analysis"},
                             {"動画情報を解析してからダウンロードしてください。",
                              "Please analyze the video before downloading."}};
constexpr Check FOLDER_NOT_CREATED{{"保存先", "Destination"},
                                   {"保存先フォルダを作成できませんでした。\n\n",
                                    "The destination folder could not be created.\n\n"}};
constexpr TextPair OVERWRITE_TITLE{"同名ファイルがあります", "File already exists"};
constexpr TextPair OVERWRITE_BEFORE{"同名のファイルがすでに存在します。\n\n",
                                    "A file with the same name already exists.\n\n"};
constexpr TextPair OVERWRITE_AFTER{"\n\n上書きしますか？", "\n\nOverwrite it?"};
constexpr TextPair DOWNLOAD_FAILED_TITLE{"ダウンロード失敗", "Download failed"};

// What the download list calls the video: its title, else the name of its file.
QString shown_title(const nlohmann::ordered_json& document, const QString& file_name) {
    const auto title = document.find("title");
    return title != document.end() && title->is_string() &&
                   !title->get_ref<const std::string&>().empty()
               ? json_text(*title)
               : file_name;
}

} // namespace

bool App::_has_video_info() const {
    return video_info && !video_info->is_null() && !video_info->empty();
}

// A list asks for its ticked videos where a video asks for its selected format; the other
// checks are the same.
void App::_start() {
    const QString url = url_var.get().trimmed();
    const QString dest = dest_var.get().trimmed();
    const bool list = _showing_playlist();
    const std::optional<FormatItem> format = list ? std::nullopt : _selected_format();
    std::vector<PlaylistEntry> chosen;
    if (list)
        chosen = playlist_model->checked_entries();
    const Language language = lang.load();
    const auto refuse = [this, language](const Check& check, const QString& detail = {}) {
        QMessageBox::warning(this, in_language(language, check.title),
                             in_language(language, check.message) + detail);
    };
    if (url.isEmpty())
        return refuse(NO_URL);
    if (list ? chosen.empty() : !format)
        return refuse(list ? NO_VIDEO : NO_FORMAT);
    if (dest.isEmpty())
        return refuse(NO_DESTINATION);
    if (!_validate_tools())
        return;
    if (!_has_video_info())
        return refuse(NOT_ANALYSED);
    if (!QDir().mkpath(dest))
        return refuse(FOLDER_NOT_CREATED, dest);
    _save_settings();
    if (list)
        return _start_playlist(dest, chosen);

    const QString file_name = expected_file_name(*video_info, output_extension(*format));
    bool overwrite = false;
    if (QFileInfo::exists(QDir(dest).filePath(file_name))) {
        const auto answer =
            QMessageBox::question(this, in_language(language, OVERWRITE_TITLE),
                                  in_language(language, OVERWRITE_BEFORE) + file_name +
                                      in_language(language, OVERWRITE_AFTER),
                                  QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        overwrite = true;
    }

    DownloadRow row;
    row.title = shown_title(*video_info, file_name);
    if (format->audio_only) {
        row.saved_as = _tr(QStringLiteral("audio_only")) + u" / " + format->codec;
        row.log_line = QStringLiteral("--- Download started: audio only / %1 / format %2 / %3 ---")
                           .arg(format->codec, format->format_id, file_name);
    } else {
        row.saved_as = QStringLiteral("%1p / %2").arg(format->height).arg(format->codec);
        row.log_line = QStringLiteral("--- Download started: %1p / %2 / format %3 ---")
                           .arg(format->height)
                           .arg(format->codec, format->format_id);
    }
    row.job = download_job({url, dest, *format, overwrite, thumb_var.get()}, file_name);
    // Pressed with the keyboard, Download hands the focus on to Cancel when the run starts at
    // once; a row that waits leaves it where the next one can be added.
    const bool focused = download_btn->hasFocus();
    const quint64 id = downloads->add_row(std::move(row));
    scheduler->start_waiting();
    if (focused && scheduler->is_running(id))
        cancel_btn->setFocus(Qt::TabFocusReason);
}

void App::_start_row(const DownloadRow& row, const std::shared_ptr<RunControl>& control) {
    const QStringList command = download_command(_common_ytdlp_args(), row.job);
    start_worker([command, id = row.id, audio = row.job.audio_only, queue = q, control,
                  engine = engine_copy] {
        const EngineLaunch launch = engine->launch(command);
        run_row(launch, id, audio, *queue, control->proc, control->stop);
        if (!launch.from_copy)
            engine->prepare();
    });
}

void App::_on_row_started(quint64 id) {
    const DownloadRow* row = downloads->find(id);
    if (!row)
        return;
    progress_var.set(0.0);
    cancel_btn->setEnabled(true);
    status_var.set(_tr(QStringLiteral("starting")));
    _log(row->log_line);
}

// A list run ends the video being saved and leaves the rest, also between two videos. Otherwise
// Cancel ends the download the progress bar follows, also before its engine has started.
void App::_cancel() {
    if (playlist_stop) {
        playlist_stop->store(true);
        proc->request_stop();
        status_var.set(_tr(QStringLiteral("cancelled")));
        return;
    }
    if (scheduler->cancel(scheduler->latest_running()))
        status_var.set(_tr(QStringLiteral("cancelled")));
}

void App::_update_cancel() {
    const bool running = scheduler->running() > 0 || playlist_stop;
    if (!running && cancel_btn->hasFocus())
        download_btn->setFocus(Qt::TabFocusReason);
    cancel_btn->setEnabled(running);
}

void App::_handle_row_progress(const WorkerMessage& message) {
    const auto* update = message.payload_as<RowProgressMessage>();
    if (!update)
        return;
    scheduler->run_progress(update->id, update->progress);
    if (update->id != scheduler->latest_running())
        return;
    const double percent = update->progress.percent;
    progress_var.set(percent);
    status_var.set(_tr(QStringLiteral("downloading")) + u' ' + one_decimal(percent) + u'%');
}

void App::_handle_row_phase(const WorkerMessage& message) {
    const auto* phase = message.payload_as<RowPhaseMessage>();
    if (!phase)
        return;
    scheduler->run_phase(phase->id, phase->key);
    if (phase->id == scheduler->latest_running())
        status_var.set(_tr(phase->key));
}

// The window tells of each download's end as it told of the one download: the status line,
// the log and, for a failure, the box; the next waiting row starts before the box opens.
void App::_handle_row_done(const WorkerMessage& message) {
    const auto* done = message.payload_as<RowDoneMessage>();
    if (!done || !scheduler->is_running(done->id))
        return;
    download_btn->setEnabled(_has_video_info() && !playlist_stop);
    const DownloadOutcome& outcome = done->outcome;
    QString explanation;
    if (outcome.success) {
        progress_var.set(100.0);
        status_var.set(_tr(QStringLiteral("done")));
        _log(QStringLiteral("--- Download complete ---"));
    } else {
        explanation = _friendly_error(outcome.details);
        status_var.set(_tr(QStringLiteral("failed")));
        _log(QStringLiteral("--- Download failed ---"));
    }
    const RowState state = !outcome.success ? RowState::failed
                           : done->existed  ? RowState::skipped
                                            : RowState::saved;
    scheduler->run_ended(done->id, state, explanation);
    _update_cancel();
    if (!outcome.success)
        QMessageBox::critical(this, in_language(lang.load(), DOWNLOAD_FAILED_TITLE), explanation);
}
