#pragma once

#include <QString>
#include <QStringList>

#include "download/save_choices.h"
#include "i18n/language.h"

// The engine's SponsorBlock options of `choices`: the ticked categories, removed or marked as
// chapters. Only SponsorBlock's eight category words reach the engine, once each, in its own
// order; nothing when SponsorBlock is off, no known category is ticked, or a part is saved
// (see saves_part). Removing re-encodes
// the video with keyframes at the cuts, so that what goes is the segment itself.
QStringList sponsorblock_arguments(const SaveChoices& choices);

// Whether an engine output line is the error that the SponsorBlock service did not answer:
// the engine then saves the video whole, its segments left as they are, and fails the run.
bool says_sponsorblock_unanswered(const QString& line);

// The log's line of such a run, in `language`, `title` naming the video in a list's rows (empty
// for a single video).
QString sponsorblock_unanswered_log_line(Language language, const QString& title = {});
