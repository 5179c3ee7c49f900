#include "download/subtitle_run.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>

#include "download/download_command.h"
#include "download/download_run.h"
#include "engine/child_process.h"

namespace {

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

struct EmbedOutcome {
    bool success = false;
    QString reason;
};

EmbedOutcome embed(const SubtitleStep& step, const QString& subtitles, DownloadProcessSlot& proc,
                   const std::atomic<bool>& stop) {
    const QFileInfo video(QDir(step.job.dest).filePath(step.job.file_name));
    if (!video.isFile())
        return {false, QStringLiteral("the video file %1 was not found").arg(video.fileName())};
    const QString output = video.dir().filePath(video.completeBaseName() + u".temp.mp4");
    // ffmpeg writes its file beside the video, which stays as it was until the new one is whole.
    try {
        ChildProcess ffmpeg(subtitle_embed_command(step.ffmpeg, video.filePath(), subtitles,
                                                   step.job.subtitles.language, output),
                            ChildProcess::Channels::separate, QString(),
                            ChildProcess::Lifetime::app);
        ffmpeg.start();
        proc.set(&ffmpeg);
        if (stop)
            ffmpeg.request_stop();
        const auto release = qScopeGuard([&proc] { proc.clear(); });
        while (ffmpeg.next_line()) {
        }
        const ChildExit exit = ffmpeg.wait();
        if (exit.exit_code != 0 || exit.stopped) {
            QFile::remove(output);
            return {false, last_error_line(exit)};
        }
    } catch (const std::exception& failure) {
        QFile::remove(output);
        return {false, QString::fromUtf8(failure.what())};
    }
    // Windows moves no file over another: the video gives way first.
    if (!QFile::remove(video.filePath()) || !QFile::rename(output, video.filePath()))
        return {false, QStringLiteral("the video could not be replaced")};
    return {true, {}};
}

} // namespace

QString subtitle_failure_reason(const QStringList& lines) {
    static const QRegularExpression PREFIXES(QStringLiteral(
        "^(?:ERROR|WARNING): (?:\\[[^\\]]+\\] [^:]+: )?(?:Unable to download video subtitles "
        "for '[^']*': |(?:Pre|Post)processing: )?"));
    for (const char* kind : {"ERROR: ", "WARNING: "}) {
        const auto last = std::find_if(lines.crbegin(), lines.crend(), [kind](const QString& line) {
            return line.startsWith(QLatin1String(kind));
        });
        if (last != lines.crend())
            return QString(*last).remove(PREFIXES).trimmed();
    }
    return {};
}

SubtitleReport save_subtitles(const SubtitleStep& step, DownloadProcessSlot& proc,
                              const std::atomic<bool>& stop,
                              const std::function<void(const QString&)>& on_line,
                              const std::function<void(const QString&)>& on_phase) {
    SubtitleReport report;
    report.language = step.job.subtitles.language;
    if (stop || step.launch.arguments.isEmpty())
        return {};
    on_phase(QStringLiteral("fetching_subtitles"));
    QStringList lines;
    bool none_offered = false;
    const DownloadOutcome fetched = run_engine_download(
        step.launch, proc,
        [&](const QString& line) {
            lines << line;
            none_offered = none_offered || says_none_offered(line);
            on_line(line);
        },
        &stop);
    if (stop)
        return {};
    const QString subtitles = subtitle_file_path(step.job);
    if (fetched.success && none_offered) {
        report.result = SubtitleReport::Result::not_offered;
        return report;
    }
    if (!fetched.success || !QFileInfo::exists(subtitles)) {
        report.result = SubtitleReport::Result::missing;
        report.reason = subtitle_failure_reason(lines);
        if (report.reason.isEmpty())
            report.reason = fetched.success ? QStringLiteral("no subtitle file was written")
                                            : fetched.details.section(u'\n', -1);
        return report;
    }
    report.file_name = QFileInfo(subtitles).fileName();
    if (step.job.subtitles.way == SubtitleWay::file) {
        report.result = SubtitleReport::Result::saved;
        return report;
    }
    on_phase(QStringLiteral("embedding_subtitles"));
    const EmbedOutcome embedded = embed(step, subtitles, proc, stop);
    if (stop)
        return {};
    if (!embedded.success) {
        report.result = SubtitleReport::Result::missing;
        report.reason = embedded.reason;
        return report;
    }
    QFile::remove(subtitles);
    report.file_name.clear();
    report.result = SubtitleReport::Result::embedded;
    return report;
}

QString subtitle_log_line(const SubtitleReport& report, const QString& title) {
    const QString video = title.isEmpty() ? QString() : title + QStringLiteral(": ");
    switch (report.result) {
    case SubtitleReport::Result::none:
        break;
    case SubtitleReport::Result::embedded:
        return QStringLiteral("[Subtitles] %1%2 subtitles embedded in the video")
            .arg(video, report.language);
    case SubtitleReport::Result::saved:
        return QStringLiteral("[Subtitles] %1%2 subtitles saved as %3")
            .arg(video, report.language, report.file_name);
    case SubtitleReport::Result::not_offered:
        return QStringLiteral("[Subtitles] %1the video offers no %2 subtitles; saved without them")
            .arg(video, report.language);
    case SubtitleReport::Result::missing:
        return QStringLiteral("[Subtitles] %1%2 subtitles are missing: %3%4")
            .arg(video, report.language, report.reason,
                 report.file_name.isEmpty()
                     ? QString()
                     : QStringLiteral(" (the file %1 is kept beside the video)")
                           .arg(report.file_name));
    }
    return {};
}
