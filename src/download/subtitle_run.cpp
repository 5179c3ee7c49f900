#include "download/subtitle_run.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryDir>

#include "download/download_command.h"
#include "download/download_run.h"
#include "engine/child_process.h"
#include "i18n/text_pair.h"

namespace {

constexpr TextPair EMBEDDED{"%1%2の字幕を動画に埋め込みました",
                            "%1%2 subtitles embedded in the video"};
constexpr TextPair SAVED{"%1%2の字幕を%3として保存しました", "%1%2 subtitles saved as %3"};
constexpr TextPair NOT_OFFERED{"%1この動画には%2の字幕がないため、字幕なしで保存しました",
                               "%1the video offers no %2 subtitles; saved without them"};
constexpr TextPair MISSING{"%1%2の字幕を保存できませんでした：%3",
                           "%1%2 subtitles are missing: %3"};
constexpr TextPair KEPT{"（字幕ファイル%1は動画の横に残してあります）",
                        " (the file %1 is kept beside the video)"};

// Both engine releases say so, in one wording or the other.
bool says_none_offered(const QString& line) {
    return line.contains(u"no subtitles for the requested languages");
}

// The last line of ffmpeg's errors.
QString last_error_line(const ChildExit& exit) {
    const QStringList lines =
        QString::fromUtf8(exit.standard_error).split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.back().trimmed();
}

// "[site] id: ", then what the engine puts before the words of a failed fetch or conversion.
QString without_engine_prefixes(QString text) {
    if (text.startsWith(u'[')) {
        const qsizetype bracket = text.indexOf(QStringLiteral("] "));
        const qsizetype colon = bracket < 0 ? -1 : text.indexOf(QStringLiteral(": "), bracket + 2);
        if (colon >= 0)
            text.remove(0, colon + 2);
    }
    const QLatin1String fetch("Unable to download video subtitles for '");
    if (text.startsWith(fetch)) {
        const qsizetype end = text.indexOf(QStringLiteral("': "), fetch.size());
        if (end >= 0)
            text.remove(0, end + 3);
    }
    for (const QLatin1String step :
         {QLatin1String("Preprocessing: "), QLatin1String("Postprocessing: ")})
        if (text.startsWith(step))
            text.remove(0, step.size());
    return text;
}

struct EmbedOutcome {
    bool success = false;
    QString reason;
    const TextPair* own_reason = nullptr;
};

// Runs one ffmpeg command line to its end.
EmbedOutcome run_ffmpeg(const QStringList& command, DownloadProcessSlot& proc,
                        const std::atomic<bool>& stop) {
    try {
        ChildProcess ffmpeg(command, ChildProcess::Channels::separate, QString(),
                            ChildProcess::Lifetime::app);
        ffmpeg.start();
        proc.set(&ffmpeg);
        if (stop)
            ffmpeg.request_stop();
        const auto release = qScopeGuard([&proc] { proc.clear(); });
        while (ffmpeg.next_line()) {
        }
        const ChildExit exit = ffmpeg.wait();
        if (exit.exit_code != 0 || exit.stopped)
            return {false, last_error_line(exit)};
    } catch (const std::exception& failure) {
        return {false, QString::fromUtf8(failure.what())};
    }
    return {true, {}};
}

EmbedOutcome embed(const SubtitleStep& step, const QString& subtitles, const QString& folder,
                   DownloadProcessSlot& proc, const std::atomic<bool>& stop) {
    const QFileInfo video(QDir(step.job.dest).filePath(step.job.file_name));
    if (!video.isFile())
        return {false, video.fileName(), &SUBTITLE_VIDEO_NOT_FOUND};
    // ffmpeg writes its file in the run's own folder, and the video stays as it was until the
    // new one is whole.
    const QString output = QDir(folder).filePath(u"embedded." + video.suffix());
    // An MKV's cover is read as a picture and written again as an attachment: copied as a
    // stream it would become a second video track. A video without one has none to read.
    QString cover;
    if (step.job.choices.container == VideoContainer::mkv) {
        const QString read_into = QDir(folder).filePath(QStringLiteral("cover.jpg"));
        if (run_ffmpeg(mkv_cover_command(step.ffmpeg, video.filePath(), read_into), proc, stop)
                .success &&
            QFileInfo::exists(read_into))
            cover = read_into;
        if (stop)
            return {};
    }
    EmbedOutcome embedded =
        run_ffmpeg(subtitle_embed_command(step.ffmpeg, video.filePath(), subtitles,
                                          step.job.subtitles.language, output,
                                          step.job.choices.container, cover),
                   proc, stop);
    if (!embedded.success)
        return embedded;
    // One step replaces the video (MoveFileEx on Windows), so that no failure leaves it gone.
    std::error_code failed;
    std::filesystem::rename(QFileInfo(output).filesystemFilePath(), video.filesystemFilePath(),
                            failed);
    if (failed)
        return {false, {}, &SUBTITLE_VIDEO_NOT_REPLACED};
    return {true, {}};
}

} // namespace

// Read without QRegularExpression, which runs on the download worker: under Wine the JIT
// stack it keeps for that thread crashes the app when the thread ends.
QString subtitle_failure_reason(const QStringList& lines) {
    for (const QLatin1String kind : {QLatin1String("ERROR: "), QLatin1String("WARNING: ")}) {
        const auto last = std::find_if(lines.crbegin(), lines.crend(), [kind](const QString& line) {
            return line.startsWith(kind);
        });
        if (last != lines.crend())
            return without_engine_prefixes(last->mid(kind.size())).trimmed();
    }
    return {};
}

SubtitleReport save_subtitles(const SubtitleStep& step, DownloadProcessSlot& proc,
                              const std::atomic<bool>& stop,
                              const std::function<void(const QString&)>& on_line,
                              const std::function<void(const QString&)>& on_phase) {
    SubtitleReport report;
    report.language = step.job.subtitles.language;
    if (stop || !step.launch)
        return {};
    on_phase(QStringLiteral("fetching_subtitles"));
    // A folder of the run's own, beside the video so that its files move in one step: the
    // engine writes nothing over a file of the user's, and what the folder holds is all the
    // run removes.
    const QTemporaryDir fetched_into(
        QDir(step.job.dest).filePath(QStringLiteral(".tavrin-XXXXXX")));
    if (!fetched_into.isValid()) {
        report.result = SubtitleReport::Result::missing;
        report.own_reason = &SUBTITLE_FOLDER_NOT_MADE;
        return report;
    }
    QStringList lines;
    bool none_offered = false;
    const DownloadOutcome fetched = run_engine_download(
        step.launch(subtitle_command(step.common_arguments, step.job, fetched_into.path())), proc,
        [&](const QString& line) {
            lines << line;
            none_offered = none_offered || says_none_offered(line);
            on_line(line);
        },
        &stop);
    if (stop)
        return {};
    if (fetched.success && none_offered) {
        report.result = SubtitleReport::Result::not_offered;
        return report;
    }
    const QString subtitles = subtitle_file_path(step.job, fetched_into.path());
    if (!fetched.success || !QFileInfo::exists(subtitles)) {
        report.result = SubtitleReport::Result::missing;
        report.reason = subtitle_failure_reason(lines);
        if (report.reason.isEmpty() && fetched.success)
            report.own_reason = &SUBTITLE_FILE_NOT_WRITTEN;
        else if (report.reason.isEmpty())
            report.reason = fetched.details.section(u'\n', -1);
        return report;
    }
    if (step.job.subtitles.way == SubtitleWay::embed) {
        on_phase(QStringLiteral("embedding_subtitles"));
        const EmbedOutcome embedded = embed(step, subtitles, fetched_into.path(), proc, stop);
        if (stop)
            return {};
        if (embedded.success) {
            report.result = SubtitleReport::Result::embedded;
            return report;
        }
        report.result = SubtitleReport::Result::missing;
        report.reason = embedded.reason;
        report.own_reason = embedded.own_reason;
    } else {
        report.result = SubtitleReport::Result::saved;
    }
    // Beside the video, where players look for it.
    const QString beside = subtitle_file_path(step.job, step.job.dest);
    const QString name = QFileInfo(beside).fileName();
    // A file there already stays as it is unless the user chose to replace files, as the
    // engine keeps one it finds: it is the one saved beside the video, or embedding's failure
    // keeps none.
    const bool saved = report.result == SubtitleReport::Result::saved;
    if (QFileInfo::exists(beside) && !step.job.overwrite) {
        if (saved)
            report.file_name = name;
        return report;
    }
    std::error_code failed;
    std::filesystem::rename(QFileInfo(subtitles).filesystemFilePath(),
                            QFileInfo(beside).filesystemFilePath(), failed);
    if (!failed) {
        report.file_name = name;
    } else if (saved) {
        report.result = SubtitleReport::Result::missing;
        report.reason = QString::fromLocal8Bit(failed.message());
    }
    return report;
}

QString subtitle_reason(const SubtitleReport& report, Language language) {
    if (!report.own_reason)
        return report.reason;
    const QString words = in_language(language, *report.own_reason);
    return report.reason.isEmpty() ? words : words.arg(report.reason);
}

QString subtitle_log_line(const SubtitleReport& report, Language language, const QString& title) {
    const QString video = title.isEmpty() ? QString() : title + QStringLiteral(": ");
    // One pass of arg(), so that a title or a reason holding "%2" stays as it is.
    const auto line = [&](TextPair text,
                          const std::optional<QString>& third = std::nullopt) -> QString {
        const QString words = in_language(language, text);
        return QStringLiteral("[Subtitles] ") + (third ? words.arg(video, report.language, *third)
                                                       : words.arg(video, report.language));
    };
    switch (report.result) {
    case SubtitleReport::Result::none:
        break;
    case SubtitleReport::Result::embedded:
        return line(EMBEDDED);
    case SubtitleReport::Result::saved:
        return line(SAVED, report.file_name);
    case SubtitleReport::Result::not_offered:
        return line(NOT_OFFERED);
    case SubtitleReport::Result::missing:
        return line(MISSING, subtitle_reason(report, language)) +
               (report.file_name.isEmpty() ? QString()
                                           : in_language(language, KEPT).arg(report.file_name));
    }
    return {};
}
