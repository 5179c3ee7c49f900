#pragma once

#include <optional>

#include <QString>

#include "download/download_row.h"

// The percentage a "[download]" line reports: the first number directly before
// "%", with or without a fraction.
std::optional<double> progress_percent(const QString& line);

// The percentage of a "[download]" line with the speed after "at" and the time left after
// "ETA", each as the engine writes it and left empty when the line lacks it or the engine
// does not know it yet ("Unknown").
std::optional<RowProgress> row_progress(const QString& line);

// The catalogue key of the post-processing phase a line announces ("merging",
// "embedding" or "remux"), first hit in that order.
std::optional<QString> phase_key(const QString& line);

// The phase of a line of a run that saves the sound alone: phase_key's, else "extracting"
// for the engine's audio extraction ("[ExtractAudio]", in any case).
std::optional<QString> audio_phase_key(const QString& line);

// Whether the engine says that the file it was to write exists already and is kept.
bool reports_existing_file(const QString& line);

// The line without the white space at its end.
QString without_trailing_space(const QString& line);
