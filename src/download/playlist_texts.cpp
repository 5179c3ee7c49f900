#include "download/playlist_texts.h"

#include "i18n/catalogue.h"
#include "i18n/text_pair.h"

namespace {

constexpr TextPair SUMMARY_TITLE{"リストのダウンロード", "Playlist Download"};
constexpr TextPair SUMMARY_COUNTS{
    "保存：{saved}本\nスキップ（同名ファイルあり）：{skipped}本\n失敗：{failed}本",
    "Saved: {saved}\nSkipped (file exists): {skipped}\nFailed: {failed}"};
constexpr TextPair SUMMARY_LEFT{"\nキャンセルで未ダウンロード：{left}本",
                                "\nNot downloaded (cancelled): {left}"};
constexpr TextPair SUMMARY_FAILED{"\n\n失敗した動画：\n", "\n\nFailed videos:\n"};
constexpr TextPair EXISTING_TITLE{"同名ファイルがあります", "Files already exist"};
constexpr TextPair EXISTING_BEFORE{
    "選んだ動画のうち{count}本は、保存先に同名のファイルがすでにあります。\n\n",
    "{count} of the chosen videos already have a file of the same name in the destination "
    "folder:\n\n"};
constexpr TextPair EXISTING_AFTER{
    "\n\nすべて上書きするか、それらをスキップするか、中止するかを選んでください。",
    "\n\nReplace them all, skip them, or stop?"};
constexpr TextPair MORE_NAMES{"…ほか{count}本", "…and {count} more"};
constexpr TextPair REPLACE_ALL{"すべて上書き", "Replace All"};
constexpr TextPair SKIP_EXISTING{"既存をスキップ", "Skip Existing"};
constexpr TextPair STOP{"中止", "Stop"};

// A question or a box names this many videos at most, and counts the rest.
constexpr qsizetype NAMED = 10;

QString with_counts(QString text, const PlaylistSummary& summary) {
    return text.replace(QStringLiteral("{saved}"), QString::number(summary.saved))
        .replace(QStringLiteral("{skipped}"), QString::number(summary.skipped))
        .replace(QStringLiteral("{failed}"), QString::number(summary.failed.size()))
        .replace(QStringLiteral("{left}"), QString::number(summary.not_downloaded));
}

QString named(Language language, const QStringList& names) {
    QString text = names.mid(0, NAMED).join(u'\n');
    if (names.size() > NAMED)
        text +=
            u'\n' + in_language(language, MORE_NAMES)
                        .replace(QStringLiteral("{count}"), QString::number(names.size() - NAMED));
    return text;
}

QString position(int position, int total) {
    return QStringLiteral("[%1/%2] ").arg(position).arg(total);
}

} // namespace

QString playlist_item_status(Language language, const PlaylistItemStarted& item) {
    return translate(language, QStringLiteral("playlist_item"))
        .replace(QStringLiteral("{index}"), QString::number(item.position))
        .replace(QStringLiteral("{total}"), QString::number(item.total))
        .replace(QStringLiteral("{title}"), item.title);
}

QString playlist_summary_status(Language language, const PlaylistSummary& summary) {
    return with_counts(translate(language, summary.cancelled ? QStringLiteral("playlist_cancelled")
                                                             : QStringLiteral("playlist_finished")),
                       summary);
}

QString playlist_started_log_line(int count, ListQuality quality) {
    return QStringLiteral("--- Playlist download started: %1 %2 / %3 ---")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("video") : QStringLiteral("videos"),
             quality_log_name(quality));
}

QString playlist_item_log_line(const PlaylistItemDone& item, const QString& explanation) {
    const QString where = position(item.position, item.total);
    switch (item.outcome) {
    case ItemOutcome::saved:
        return where + u"Saved: " + item.title;
    case ItemOutcome::skipped:
        return where + u"Skipped, the file exists: " + item.title;
    case ItemOutcome::cancelled:
        return where + u"Cancelled: " + item.title;
    case ItemOutcome::failed:
        break;
    }
    QString line = where + u"Failed: " + item.title + u": " + explanation;
    for (const QString& error : engine_error_lines(item.details))
        line += u'\n' + error;
    return line;
}

QString playlist_summary_log_line(const PlaylistSummary& summary) {
    return with_counts(
        summary.cancelled
            ? QStringLiteral("--- Playlist download cancelled: {saved} saved, {skipped} skipped, "
                             "{failed} failed, {left} not downloaded ---")
            : QStringLiteral(
                  "--- Playlist download finished: {saved} saved, {skipped} skipped, {failed} "
                  "failed ---"),
        summary);
}

QString playlist_summary_title(Language language) {
    return in_language(language, SUMMARY_TITLE);
}

QString playlist_summary_message(Language language, const PlaylistSummary& summary) {
    QString text = with_counts(in_language(language, SUMMARY_COUNTS), summary);
    if (summary.cancelled)
        text += with_counts(in_language(language, SUMMARY_LEFT), summary);
    if (!summary.failed.isEmpty())
        text += in_language(language, SUMMARY_FAILED) + named(language, summary.failed);
    return text;
}

QString existing_files_title(Language language) {
    return in_language(language, EXISTING_TITLE);
}

QString existing_files_question(Language language, const QStringList& file_names) {
    return in_language(language, EXISTING_BEFORE)
               .replace(QStringLiteral("{count}"), QString::number(file_names.size())) +
           named(language, file_names) + in_language(language, EXISTING_AFTER);
}

QString replace_all_text(Language language) {
    return in_language(language, REPLACE_ALL);
}

QString skip_existing_text(Language language) {
    return in_language(language, SKIP_EXISTING);
}

QString stop_text(Language language) {
    return in_language(language, STOP);
}

QStringList engine_error_lines(const QString& details) {
    QStringList errors;
    for (const QString& line : details.split(u'\n'))
        if (line.startsWith(u"ERROR:"))
            errors << line;
    return errors;
}
