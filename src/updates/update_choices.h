#pragma once

#include <QDate>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The user's answers to earlier update notices, as settings.json keeps them.
struct UpdateChoices {
    QString skipped_update_version;
    QString update_later_version;
    QString update_later_date;
};

// A local date as YYYY-MM-DD, the form the postponement is kept in.
QString date_text(const QDate& date);

// Whether an automatic check keeps quiet about a newer `tag`: skipped for good, or
// postponed on `today`. Tags and dates compare as exact texts.
bool set_aside(const QString& tag, const UpdateChoices& choices, const QString& today);

// Applies the dialog's "later" or "skip" to `choices`; true when the settings are to be
// saved. "open" and anything else change nothing.
bool apply_update_choice(const QString& choice, const QString& tag, const QString& today,
                         UpdateChoices& choices);

// Where a dialog of `dialog` size goes over a window whose inner area on screen is
// `owner`: centred, but never left of or above the window's edges.
QPoint centred_position(const QRect& owner, const QSize& dialog);
