#pragma once

#include <QString>

// A name Windows accepts for the file the engine will write for `title` (before
// its extension): the characters Windows refuses become "_", trailing spaces and
// full stops go, and a reserved device name gets "_" in front.
QString sanitize_windows_filename(const QString& title);
