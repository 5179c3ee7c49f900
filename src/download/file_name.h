#pragma once

#include <nlohmann/json.hpp>

#include <QLatin1StringView>
#include <QString>

// The options that decide the name of the file a download writes. The analysis
// hands them to the engine too, so that the engine reports that very name.
inline constexpr QLatin1StringView OUTPUT_TEMPLATE{"%(title)s.%(ext)s"};
inline constexpr QLatin1StringView WINDOWS_FILENAMES{"--windows-filenames"};

// A name Windows accepts for the file the engine will write for `title` (before
// its extension): the characters Windows refuses become "_", trailing spaces and
// full stops go, and a reserved device name gets "_" in front.
QString sanitize_windows_filename(const QString& title);

// A name that stays in the folder it is joined to: no separator of either system, no drive or
// stream (":"), and neither "." nor "..".
bool is_plain_file_name(const QString& name);

// The engine's name for a file without its folder and without ".`extension`"; empty when
// the name does not end in that extension.
QString engine_file_stem(const QString& name, const QString& extension);

// The name of the file a download of the analysed video ends in, whose extension is
// `extension` ("mp4", or "m4a" for the sound alone): the engine's own name ("filename",
// made with the options above for the extension "ext") with `extension` in place of
// that extension; without one, the title made safe as above.
QString expected_file_name(const nlohmann::ordered_json& document, const QString& extension);
