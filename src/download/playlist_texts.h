#pragma once

#include <QString>
#include <QStringList>

#include "analysis/list_quality.h"
#include "download/playlist_account.h"
#include "i18n/language.h"

// What a list run says: its status lines in the current language, the lines it writes to the
// log in their fixed English form, and the texts of its question and its closing box.

// "3 of 12: <title>".
QString playlist_item_status(Language language, const PlaylistItemStarted& item);

// The status line when the run has ended: its counts, and what Cancel left undone.
QString playlist_summary_status(Language language, const PlaylistSummary& summary);

QString playlist_started_log_line(int count, ListQuality quality);

// One line for a video that has ended; a failure adds its explanation in the user's
// language, and the engine's own error lines beneath it.
QString playlist_item_log_line(const PlaylistItemDone& item, const QString& explanation);

QString playlist_summary_log_line(const PlaylistSummary& summary);

// The closing box: the counts, and the failed videos by name.
QString playlist_summary_title(Language language);
QString playlist_summary_message(Language language, const PlaylistSummary& summary);

// The one question before a run whose files partly exist, naming those files.
QString existing_files_title(Language language);
QString existing_files_question(Language language, const QStringList& file_names);

// Its three answers.
QString replace_all_text(Language language);
QString skip_existing_text(Language language);
QString stop_text(Language language);

// The engine's own error lines among its last lines.
QStringList engine_error_lines(const QString& details);
