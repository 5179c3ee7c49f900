#pragma once

#include <nlohmann/json.hpp>

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

// The name the analysis asks the engine for: the whole title, made safe by the engine's rules
// for Windows. The download names its file with the same rules and cuts that name's stem to
// what its folder takes (file_name_arguments), so that the app can tell the file's name from
// this one.
inline constexpr QLatin1StringView OUTPUT_TEMPLATE{"%(title)s.%(ext)s"};
inline constexpr QLatin1StringView WINDOWS_FILENAMES{"--windows-filenames"};
// The field file_name_arguments names a download's file from: the title made safe.
inline constexpr QLatin1StringView FILE_STEM_FIELD{"tavrin_file_stem"};

// The file systems whose limits a video's file name is fitted to: a name of 255 bytes and a path
// of 4,095 on Linux; a name of 255 UTF-16 units and, for the engine and ffmpeg, which do not
// take longer ones, a whole path of 259 (MAX_PATH, its ending zero aside) on Windows.
enum class FileSystem { posix, windows };
#ifdef Q_OS_WIN
inline constexpr FileSystem NATIVE_FILE_SYSTEM = FileSystem::windows;
#else
inline constexpr FileSystem NATIVE_FILE_SYSTEM = FileSystem::posix;
#endif

// What the engine and the app add to a video's stem while they work, at the most: the
// pieces of a format, ".f<format id>.<ext>.part-Frag<n>.part", ffmpeg's ".temp.mp4", a subtitle
// file in the run's own folder beside the video, ".tavrin-XXXXXX/<stem>.<language>.vtt.part"
// (the folder counting on Windows alone). It leaves a format id of 46 characters and a language
// code of 35, the longest the app hands on.
inline constexpr int FILE_NAME_SUFFIX_ROOM = 75;
// The least a stem is given in a folder whose own path leaves no room: some of the title.
inline constexpr int MINIMUM_FILE_STEM_BUDGET = 32;

// How many bytes of UTF-8 the stem of a video's file in the folder `absolute_folder` may take on
// `system`, its suffixes (above) beside it: in UTF-8 bytes, which are never fewer than UTF-16
// units. On Windows it depends on the length of the folder's path.
int file_stem_budget_for(const QString& absolute_folder, FileSystem system);

// The budget of a video's stem in the destination `dest` on this system, `dest` taken as the
// engine takes it: relative to the working folder.
int file_stem_budget(const QString& dest);

// `stem` cut to at most `budget` bytes of UTF-8 at a character boundary: the stem of the file
// the engine writes with file_name_arguments for a title whose whole name has `stem`.
QString fitted_file_stem(const QString& stem, int budget);

// The engine's options that name a download's file in `dest`: the title made safe as for
// OUTPUT_TEMPLATE, into a field of the app's own, then cut by the engine to
// file_stem_budget(dest) bytes. A title that fits keeps the very name OUTPUT_TEMPLATE gives.
// Half a surrogate pair in the title or the description becomes U+FFFD before.
QStringList file_name_arguments(const QString& dest);

// A name Windows accepts for the file the engine will write for `title` (before
// its extension): the characters Windows refuses become "_", trailing spaces and
// full stops go, and a reserved device name gets "_" in front.
QString sanitize_windows_filename(const QString& title);

// A name that stays in the folder it is joined to: no separator of either system, no drive or
// stream (":"), and neither "." nor "..".
bool is_plain_file_name(const QString& name);

// A path of plain names (see is_plain_file_name) joined by "/", none of them empty: a file in
// the folder it is joined to or in a subfolder of it.
bool is_plain_relative_path(const QString& path);

// The engine's name for a file without its folder and without ".`extension`"; empty when
// the name does not end in that extension.
QString engine_file_stem(const QString& name, const QString& extension);

// The name of the file a download of the analysed video ends in, whose extension is
// `extension` ("mp4", or "m4a" for the sound alone): the engine's own name ("filename",
// made with OUTPUT_TEMPLATE for the extension "ext") with `extension` in place of
// that extension; without one, the title made safe as above. Its stem is cut to `stem_budget`
// bytes (file_stem_budget of the folder it is saved in).
QString expected_file_name(const nlohmann::ordered_json& document, const QString& extension,
                           int stem_budget);
