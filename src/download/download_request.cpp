/*
 * Turns a press of Download into rows for the download list, or into the message box that tells
 * why there are none. downloads_for_press works through its checks in order, creates the folder,
 * saves the settings and hands over to list_downloads or video_download, which ask about files
 * already there. An empty optional means the press adds nothing, and by then the user has been
 * told or has chosen so. The batch path shares the folder checks and their texts; the remaining
 * functions only show how downloads ended.
 */
#include "download/download_request.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "download/download_command.h"
#include "download/name_template.h"
#include "download/playlist_plan.h"
#include "download/playlist_texts.h"
#include "download/save_choices_rules.h"
#include "engine/file_name.h"
#include "i18n/text_pair.h"

namespace {

// The two texts of a warning box. They are chosen by language only when the box is shown, so the
// checks themselves can be constants.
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
// The message is the part's own problem (see clip_problem).
constexpr Check BAD_PART{{"動画の一部", "Part of the video"}, {"", ""}};
// Ends in a blank line because both users of it append the folder path to the message.
constexpr Check FOLDER_NOT_CREATED{{"保存先", "Destination"},
                                   {"保存先フォルダを作成できませんでした。\n\n",
                                    "The destination folder could not be created.\n\n"}};
constexpr TextPair OVERWRITE_TITLE{"同名ファイルがあります", "File already exists"};
// The file name goes between this text and OVERWRITE_AFTER, whose line breaks set it apart in a
// paragraph of its own.
constexpr TextPair OVERWRITE_BEFORE{"同名のファイルがすでに存在します。\n\n",
                                    "A file with the same name already exists.\n\n"};
constexpr TextPair OVERWRITE_AFTER{"\n\n上書きしますか？", "\n\nOverwrite it?"};
constexpr TextPair DOWNLOAD_FAILED_TITLE{"ダウンロード失敗", "Download failed"};

// What happens to files already there: replace overwrites them, skip keeps them, and stop makes
// the whole press add nothing.
enum class ExistingFiles { replace, skip, stop };

// One question for the whole list. Escape stops, Enter skips what exists.
ExistingFiles ask_about_existing(QWidget* parent, Language language, const QStringList& names) {
    // The standard buttons serve only as identities that exec() returns; their visible texts are
    // replaced below.
    QMessageBox box(QMessageBox::Question, existing_files_title(language),
                    existing_files_question(language, names),
                    QMessageBox::YesToAll | QMessageBox::NoToAll | QMessageBox::Cancel, parent);
    // File names come from video titles, and automatic detection could take one holding something
    // like "<b>" for markup.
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
    // Covers Cancel, which Escape and closing the box return as well.
    default:
        return ExistingFiles::stop;
    }
}

std::optional<NewDownloads> list_downloads(QWidget* parent, Language language,
                                           const DownloadPress& press, const QString& dest) {
    // Read below by the index of press.chosen, so it needs one flag for each chosen video, in the
    // same order.
    const std::vector<bool> exists =
        existing_files(press.chosen, dest, press.quality, press.choices);
    QStringList existing;
    const int stem_budget = file_stem_budget(dest);
    for (std::size_t index = 0; index < press.chosen.size(); ++index)
        if (exists[index])
            existing << playlist_file_name(press.chosen[index], press.quality, stem_budget,
                                           press.choices);
    // Stays as it is when nothing exists, since no question is asked then. With three videos and
    // flags false, true, false, the box names the second alone; replacing passes on overwrite true
    // and skip false, skipping passes the reverse.
    ExistingFiles answer = ExistingFiles::skip;
    if (!existing.isEmpty()) {
        answer = ask_about_existing(parent, language, existing);
        if (answer == ExistingFiles::stop)
            return std::nullopt;
    }
    // The part is taken out of the choices because its start and end were set for one video and
    // mean nothing for the others of a list.
    return playlist_downloads(press.chosen, exists,
                              {dest, press.quality, answer == ExistingFiles::replace,
                               answer == ExistingFiles::skip, press.embed_thumbnail,
                               press.subtitles, without_clip(press.choices)},
                              language);
}

// Reads video_info and format without testing them: downloads_for_press must have refused a press
// that lacks either.
std::optional<NewDownloads> video_download(QWidget* parent, Language language,
                                           const DownloadPress& press, const QString& dest) {
    const QString file_name =
        expected_name(*press.video_info, output_extension(*press.format, press.choices), dest,
                      press.choices.name_template);
    bool overwrite = false;
    // True for a folder of that name too, not just for a file.
    if (QFileInfo::exists(QDir(dest).filePath(file_name))) {
        const auto answer =
            QMessageBox::question(parent, in_language(language, OVERWRITE_TITLE),
                                  in_language(language, OVERWRITE_BEFORE) + file_name +
                                      in_language(language, OVERWRITE_AFTER),
                                  QMessageBox::Yes | QMessageBox::No);
        // Closing the box counts as No. Overwriting is set only after an explicit Yes.
        if (answer != QMessageBox::Yes)
            return std::nullopt;
        overwrite = true;
    }
    NewDownloads added;
    // The row gets video_url rather than the typed url, so editing the address field after the
    // analysis cannot pair another address with this title and format.
    added.rows.push_back(video_row(*press.video_info,
                                   {press.video_url, dest, *press.format, overwrite,
                                    press.embed_thumbnail, press.subtitles, press.choices},
                                   file_name, language));
    return added;
}

} // namespace

// A list asks for its ticked videos where a video asks for its selected format; the other
// checks are the same.
std::optional<NewDownloads> downloads_for_press(QWidget* parent, Language language,
                                                const DownloadPress& press,
                                                const DownloadPressSteps& steps) {
    // Tested for being empty and used for nothing else; the addresses to download come from
    // video_url or from the chosen entries.
    const QString url = press.url.trimmed();
    const QString dest = press.dest.trimmed();
    // Returns nullopt so that a check can show its box and leave in one statement. The detail
    // follows the message directly, without a separator.
    const auto refuse = [parent, language](const Check& check, const QString& detail = {}) {
        QMessageBox::warning(parent, in_language(language, check.title),
                             in_language(language, check.message) + detail);
        return std::nullopt;
    };
    if (url.isEmpty())
        return refuse(NO_URL);
    if (press.list ? press.chosen.empty() : !press.format)
        return refuse(press.list ? NO_VIDEO : NO_FORMAT);
    if (dest.isEmpty())
        return refuse(NO_DESTINATION);
    // No box here, because the tool check has already shown its own.
    if (!steps.validate_tools())
        return std::nullopt;
    // Needed for a list as well, although only the video path reads the document.
    if (!press.video_info)
        return refuse(NOT_ANALYSED);
    // An empty problem means the part is fine. A list skips this check because list_downloads
    // drops the part anyway.
    if (!press.list) {
        const QString problem = clip_problem(press.choices.clip_start, press.choices.clip_end,
                                             video_duration(*press.video_info), language);
        if (!problem.isEmpty())
            return refuse(BAD_PART, problem);
    }
    // Succeeds when the folder already exists and creates missing parents. It comes after the
    // checks above so that a press they refuse leaves no new folder behind.
    if (!QDir().mkpath(dest))
        return refuse(FOLDER_NOT_CREATED, dest);
    // Runs before the question about existing files, so a press the user stops there has still
    // saved the settings and made the folder.
    steps.save_settings();
    // The rows keep the folder as an absolute path: a relative one would be another folder for
    // a later start in another working folder.
    const QString folder = QFileInfo(dest).absoluteFilePath();
    // The absolute folder travels as its own argument; press.dest is still the text as typed, so
    // both functions must use the argument.
    return press.list ? list_downloads(parent, language, press, folder)
                      : video_download(parent, language, press, folder);
}

std::optional<QString> batch_destination(QWidget* parent, Language language, const QString& dest) {
    const QString folder = dest.trimmed();
    // The order matters: creating the folder is tried only when the path is not empty. A null
    // pointer means the folder is there.
    const Check* refused = folder.isEmpty()         ? &NO_DESTINATION
                           : !QDir().mkpath(folder) ? &FOLDER_NOT_CREATED
                                                    : nullptr;
    if (!refused)
        return QFileInfo(folder).absoluteFilePath();
    // The address of the constant tells which check failed, and only the failed creation has a
    // path to show.
    QMessageBox::warning(parent, in_language(language, refused->title),
                         in_language(language, refused->message) +
                             (refused == &FOLDER_NOT_CREATED ? folder : QString()));
    return std::nullopt;
}

void show_download_failed(QWidget* parent, Language language, const QString& explanation) {
    QMessageBox::critical(parent, in_language(language, DOWNLOAD_FAILED_TITLE), explanation);
}

void show_playlist_summary(QWidget* parent, Language language, const PlaylistSummary& summary) {
    // A single failed video is enough for the warning icon.
    QMessageBox box(summary.failed.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                    playlist_summary_title(language), playlist_summary_message(language, summary),
                    QMessageBox::Ok, parent);
    // The message may hold video titles, which must not be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
