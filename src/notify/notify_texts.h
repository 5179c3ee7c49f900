#pragma once

#include <QString>

#include "i18n/language.h"

// What one stretch of downloads came to, from the first start after the list was idle until
// it is idle again.
struct BatchAccount {
    int saved = 0;
    int failed = 0;
    int skipped = 0;
    int cancelled = 0;

    int ended() const { return saved + failed + skipped + cancelled; }
};

// A desktop notification: its first line and the text below it.
struct Notice {
    QString title;
    QString body;
};

// A single video saved, or failed with the explanation.
Notice saved_notice(Language language, const QString& video_title);
Notice failed_notice(Language language, const QString& video_title, const QString& explanation);
// The list has ended: "12 saved, 1 failed", and the skipped and cancelled ones when there are.
Notice account_notice(Language language, const BatchAccount& account);

// The tray icon's tooltip: how many of the stretch's rows have ended and how far it has come.
QString progress_tooltip(Language language, int ended, int total, double percent);

// The tray menu's entries and the option that keeps the app there.
QString show_window_text(Language language);
QString stop_all_text(Language language);
QString quit_text(Language language);
QString keep_in_tray_text(Language language);
// What the system's list of sleep inhibitors says of the app's.
QString inhibit_reason_text(Language language);
