#pragma once

#include <QString>
#include <QStringList>

#include "download/save_choices.h"

// The engine's options that save the part of the video `choices` names alone, its times
// written by the app to the millisecond ("*80-125.5", an open end "*10-inf", an open start
// from 0). The cuts are made exact by re-encoding the part's picture, whose key frames seldom
// fall on them; its sound is copied, as a whole download's is. A part has no chapters: the
// engine would give it the whole video's. Nothing for the whole video: both ends open, or
// times that make no part (negative, not finite, an end not after the start), which the
// window refuses before.
QStringList clip_arguments(const SaveChoices& choices);

// Whether `choices` save a part rather than the whole video (clip_arguments gives options).
bool saves_part(const SaveChoices& choices);

// The engine's options for the video's chapters: nothing by default (the metadata every
// download embeds carries a site's chapters all the same), kept in the file, or one file for
// each beside the whole video in `dest`, named "<the video's name> - <number> <the chapter's
// title>" by the rules of file_name_arguments, each as long as its chapter. Nothing for a part
// (see clip_arguments).
QStringList chapter_arguments(const SaveChoices& choices, const QString& dest);
