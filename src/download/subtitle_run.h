#pragma once

#include <atomic>
#include <functional>

#include <QString>
#include <QStringList>

#include "download/download_row.h"
#include "engine/engine_copy.h"
#include "i18n/language.h"
#include "i18n/text_pair.h"

class DownloadProcessSlot;

// The app's own reasons for missing subtitles, where neither tool gave one; the first's %1 is
// the video file's name.
inline constexpr TextPair SUBTITLE_VIDEO_NOT_FOUND{"動画ファイル%1が見つかりません",
                                                   "the video file %1 was not found"};
inline constexpr TextPair SUBTITLE_VIDEO_NOT_REPLACED{"動画を置き換えられませんでした",
                                                      "the video could not be replaced"};
inline constexpr TextPair SUBTITLE_FILE_NOT_WRITTEN{"字幕ファイルが書き出されませんでした",
                                                    "no subtitle file was written"};
inline constexpr TextPair SUBTITLE_FOLDER_NOT_MADE{"字幕を取得するフォルダを作成できませんでした",
                                                   "no folder could be made to fetch them into"};

// How a row's subtitles ended. They never decide whether the video was saved.
struct SubtitleReport {
    enum class Result {
        // None was asked for, or the run ended before their turn.
        none,
        embedded,
        saved,
        // The video has none in the language: it goes without.
        not_offered,
        // Asked for and offered, but they could not be fetched, converted or embedded.
        missing,
    };
    Result result = Result::none;
    QString language;
    // Why they are missing, in the engine's or ffmpeg's own words; or, with `own_reason`, the
    // name that its %1 stands for, if any.
    QString reason;
    // The .srt's name when it lies beside the video: saved as a file, or kept when embedding
    // failed.
    QString file_name;
    // One of the app's own reasons above, or none.
    const TextPair* own_reason = nullptr;
};

// Why the report's subtitles are missing, in `language` where the words are the app's own.
QString subtitle_reason(const SubtitleReport& report, Language language);

// What the subtitles of a row need: how an engine command line starts, the arguments that
// begin subtitle_command's, ffmpeg, and the row.
struct SubtitleStep {
    std::function<EngineLaunch(const QStringList&)> launch;
    QStringList common_arguments;
    QString ffmpeg;
    DownloadJob job;
};

// The engine's words of a failed run of subtitle_command, from its output's `lines`: its last
// error, or else its last warning, without the engine's prefixes; empty when it gave neither.
QString subtitle_failure_reason(const QStringList& lines);

// Fetches the row's subtitles with the engine into a folder of the run's own beside the video
// and, to embed them, adds them to the MP4 with ffmpeg, whose file then replaces the video's;
// as a file, or when embedding fails, the .srt is moved beside the video, unless a file of its
// name is there that the user did not ask to replace, which then stays as it is. Nothing the
// run did not make is removed or written over. Hands each engine output line to `on_line` and the
// catalogue key of each phase to `on_phase`. Ends early, with nothing to report, once `stop` is
// set.
SubtitleReport save_subtitles(const SubtitleStep& step, DownloadProcessSlot& proc,
                              const std::atomic<bool>& stop,
                              const std::function<void(const QString&)>& on_line,
                              const std::function<void(const QString&)>& on_phase);

// The log's line for a row's subtitles in `language`, `title` naming the video in a list's rows
// (empty for a single video); empty when there is nothing to tell.
QString subtitle_log_line(const SubtitleReport& report, Language language,
                          const QString& title = {});
