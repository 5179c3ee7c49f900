#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "analysis/playlist_model.h"
#include "app/app.h"
#include "app/worker_thread.h"
#include "download/download_command.h"
#include "download/download_run.h"
#include "download/file_name.h"
#include "i18n/number_text.h"
#include "i18n/text_pair.h"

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

    progress_var.set(0.0);
    download_btn->setEnabled(false);
    cancel_btn->setEnabled(true);
    status_var.set(_tr(QStringLiteral("starting")));
    if (format->audio_only)
        _log(QStringLiteral("--- Download started: audio only / %1 / format %2 / %3 ---")
                 .arg(format->codec, format->format_id, file_name));
    else
        _log(QStringLiteral("--- Download started: %1p / %2 / format %3 ---")
                 .arg(format->height)
                 .arg(format->codec, format->format_id));

    const QStringList command =
        download_command(_common_ytdlp_args(), {url, dest, *format, overwrite, thumb_var.get()});
    start_worker([command, language = lang, queue = q, slot = proc, engine = engine_copy,
                  audio = format->audio_only] {
        const EngineLaunch launch = engine->launch(command);
        run_download(launch, language, *queue, *slot, audio);
        if (!launch.from_copy)
            engine->prepare();
    });
}

// A list run ends the video being saved and leaves the rest, also between two videos.
void App::_cancel() {
    if (playlist_stop) {
        playlist_stop->store(true);
        proc->request_stop();
        status_var.set(_tr(QStringLiteral("cancelled")));
        return;
    }
    if (proc->request_stop())
        status_var.set(_tr(QStringLiteral("cancelled")));
}

void App::_handle_progress(const WorkerMessage& message) {
    const auto* percent = message.payload_as<double>();
    if (!percent)
        return;
    progress_var.set(*percent);
    status_var.set(_tr(QStringLiteral("downloading")) + u' ' + one_decimal(*percent) + u'%');
}

void App::_handle_status(const WorkerMessage& message) {
    if (const auto* text = message.payload_as<QString>())
        status_var.set(*text);
}

void App::_handle_done(const WorkerMessage& message) {
    const auto* outcome = message.payload_as<DownloadOutcome>();
    if (!outcome)
        return;
    download_btn->setEnabled(_has_video_info());
    cancel_btn->setEnabled(false);
    if (outcome->success) {
        progress_var.set(100.0);
        status_var.set(_tr(QStringLiteral("done")));
        _log(QStringLiteral("--- Download complete ---"));
        return;
    }
    status_var.set(_tr(QStringLiteral("failed")));
    _log(QStringLiteral("--- Download failed ---"));
    QMessageBox::critical(this, in_language(lang.load(), DOWNLOAD_FAILED_TITLE),
                          _friendly_error(outcome->details));
}
