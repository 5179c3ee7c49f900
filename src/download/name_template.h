#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "engine/file_name.h"
#include "i18n/language.h"

// A file name template names the stem of a download's file, and the subfolders of the chosen
// folder it goes into, from the engine's own fields: "%(uploader)s/%(upload_date)s %(title)s".
// The extension is always the app's own, added after the stem; a template may end in
// ".%(ext)s", which is the same. Empty, or the engine's "%(title)s.%(ext)s", is the naming
// every download has without one.

// The engine's fields a template may name.
inline constexpr std::array<const char*, 4> NAME_TEMPLATE_FIELDS{"title", "uploader", "upload_date",
                                                                 "id"};
// The most subfolders a template may make, and the bytes of UTF-8 each one's name is cut to.
inline constexpr int MAX_TEMPLATE_FOLDERS = 3;
inline constexpr int FOLDER_NAME_BYTES = 64;
// What the engine writes for a field the video lacks.
inline constexpr QLatin1StringView MISSING_FIELD_TEXT{"NA"};

// Literal text, or the name of one of NAME_TEMPLATE_FIELDS.
struct NamePiece {
    QString text;
    bool field = false;

    bool operator==(const NamePiece&) const = default;
};
using NameSegment = std::vector<NamePiece>;

// A checked template: the subfolders' names, then the stem's.
struct NameTemplate {
    std::vector<NameSegment> folders;
    NameSegment stem;

    bool operator==(const NameTemplate&) const = default;
};

// Whether `text` asks for the naming of a download without a template.
bool is_default_name_template(const QString& text);

// A template, or why it is refused in the user's words: anything that could leave the chosen
// folder (an absolute path, "..", a drive letter, a backslash, an empty folder's name), a "%"
// that is not one of NAME_TEMPLATE_FIELDS as "%(field)s", a character Windows refuses in a
// name, a folder's name Windows would change (a trailing space or full stop, a device's name),
// more than MAX_TEMPLATE_FOLDERS folders, or a stem without a field, which would give every
// video the same file. The default (see is_default_name_template) is refused too: it is no
// template.
struct TemplateCheck {
    std::optional<NameTemplate> name;
    QString problem;
};
TemplateCheck check_name_template(const QString& text, Language language);

// Why the template `text` cannot be used; empty for the default or a template that can.
QString name_template_problem(const QString& text, Language language);

// `value` made safe as the engine's "S" conversion makes a field for a file name without
// --restrict-filenames: the characters Windows refuses become their full-width forms ("/" and
// "\" look-alike slashes), a colon between digits "_", other control characters go, and line
// breaks become spaces, those at either end going with the spaces, "_" and "-" beside them.
QString engine_safe_text(const QString& value);

// The budget of the stem of a file `folders` subfolders deep in `absolute_folder`, each
// subfolder's name taken at its longest, FOLDER_NAME_BYTES.
int template_stem_budget_for(const QString& absolute_folder, FileSystem system, int folders);

// The engine's options that name a download's file in `dest` by `name`: each segment with a
// field made safe by the engine into a field of the app's own, a folder's never ".", ".." or
// empty, cut to FOLDER_NAME_BYTES, the stem cut to template_stem_budget_for the folder. Without
// `with_folders`, the stem alone, as a subtitle beside the video is named.
QStringList template_file_name_arguments(const NameTemplate& name, const QString& dest,
                                         bool with_folders = true);

// The path, relative to `dest`, of the file a download of the analysed video names by `name`,
// with the extension `extension`: each field as the engine writes it (the title as the
// analysis named the file), "NA" for one the video lacks.
QString expected_template_path(const NameTemplate& name, const nlohmann::ordered_json& document,
                               const QString& extension, const QString& dest);

// The options that name a download's file in `dest` by the template `text`: those of
// file_name_arguments for the default, or for a template the check refuses (which never gets
// this far: the window and the files' readers refuse it before).
QStringList name_arguments(const QString& text, const QString& dest, bool with_folders = true);

// The path, relative to `dest`, of the file the download of the analysed video names by the
// template `text`: expected_file_name for the default.
QString expected_name(const nlohmann::ordered_json& document, const QString& extension,
                      const QString& dest, const QString& text);
