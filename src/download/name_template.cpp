/*
 * Turns the user's file name template into pieces, and those pieces into both the engine's options
 * and the path the app expects the download to end in. Text goes through check_name_template
 * first, which yields either a NameTemplate or a problem in the user's language. The later steps
 * rely on what that check guarantees, such as literal text without "%" or ":".
 * template_file_name_arguments and expected_template_path are two halves of one rule, the first
 * telling the engine what to do and the second repeating it on the analysis document, so a change
 * to one needs the same change in the other.
 */
#include "download/name_template.h"

#include <algorithm>

#include <QDir>

#include "i18n/text_pair.h"
#include "persistence/json_document.h"
#include "persistence/settings_file.h"

namespace {

constexpr TextPair BACKSLASH{"サブフォルダは「/」で区切ってください。「\\」は名前に使えません。",
                             "Separate subfolders with “/”: a “\\” cannot be part of the name."};
constexpr TextPair DRIVE{
    "ドライブ名（「C:」など）は名前に使えません。保存先フォルダの中に保存されます。",
    "A drive (such as “C:”) cannot be part of the name: the file is saved "
    "inside the chosen folder."};
constexpr TextPair ABSOLUTE{
    "名前を「/」で始めることはできません。保存先フォルダの中に保存されます。",
    "The name cannot begin with “/”: the file is saved inside the chosen "
    "folder."};
constexpr TextPair PARENT{"「.」や「..」は保存先フォルダの外を指すため、フォルダ名に使えません。",
                          "“.” and “..” cannot name a folder: they would leave the chosen folder."};
constexpr TextPair EMPTY_SEGMENT{
    "「/」の前後には名前が要ります（「//」や、最後の「/」は使えません）。",
    "Each “/” needs a name on either side: “//” and a “/” at the "
    "end leave one empty."};
// The fields are spelled out in both languages, so this text has to change together with
// NAME_TEMPLATE_FIELDS.
constexpr TextPair UNKNOWN_FIELD{
    "「%1」は使えません。使えるのは %(title)s、%(uploader)s、%(upload_date)s、%(id)s です。",
    "“%1” cannot be used: the name takes %(title)s, %(uploader)s, %(upload_date)s and %(id)s."};
constexpr TextPair EXTENSION{
    "%(ext)s は名前の最後に「.%(ext)s」としてだけ使えます。拡張子はアプリが付けます。",
    "%(ext)s can only end the name, as “.%(ext)s”: the app adds the file's extension."};
constexpr TextPair BAD_CHARACTER{"「%1」は Windows のファイル名に使えません。",
                                 "“%1” cannot be part of a file name on Windows."};
constexpr TextPair BAD_FOLDER{
    "フォルダ名「%1」は Windows で使えません（末尾の空白や「.」、予約された名前）。",
    "“%1” cannot name a folder on Windows (a space or full stop at its end, or a reserved name)."};
// The number in both texts is that of MAX_TEMPLATE_FOLDERS, written by hand, and has to follow it.
constexpr TextPair TOO_MANY_FOLDERS{"サブフォルダは3階層までです。",
                                    "The name can make at most three levels of subfolders."};
constexpr TextPair NO_FIELD{
    "ファイル名には %(title)s などの項目を一つ以上入れてください。同じ名前で上書きしないためです。",
    "The file's name needs a field, such as %(title)s, so that each video gets a file of its own."};

constexpr QLatin1StringView EXTENSION_FIELD{".%(ext)s"};
// Serves both as a metadata field's name and as a named group in a regular expression, so it can
// hold only letters, digits and underscores.
constexpr QLatin1StringView FOLDER_FIELD{"tavrin_folder_"};

bool is_template_field(const QString& name) {
    return std::any_of(NAME_TEMPLATE_FIELDS.begin(), NAME_TEMPLATE_FIELDS.end(),
                       [&name](const char* each) { return name == QLatin1StringView(each); });
}

// "/" and "\" are missing here because check_name_template has already split at the one and
// refused the other.
bool refused_in_names(QChar character) {
    return character.unicode() < 0x20 || character.unicode() == 0x7F ||
           QStringLiteral("<>:\"|?*").contains(character);
}

bool has_field(const NameSegment& segment) {
    return std::any_of(segment.cbegin(), segment.cend(),
                       [](const NamePiece& piece) { return piece.field; });
}

// The "%" form that starts at `percent` as the user typed it: "%(name)03d", or "%" alone when
// no name follows.
QString shown_form(const QString& text, qsizetype percent, qsizetype close) {
    // A "%(" that is never closed is shown with all that follows it; a "%" before anything else is
    // shown alone, so "%%" is reported as "%".
    if (text.mid(percent, 2) != u"%(" || close < 0)
        return text.mid(percent, text.mid(percent, 2) == u"%(" ? -1 : 1);
    qsizetype end = close + 1;
    // Skips flags and widths up to the conversion letter: for "%(id)03d" it stops at "d", which
    // the length below includes. With no letter left, the rest of the text is shown.
    while (end < text.size() && !text[end].isLetter())
        ++end;
    return text.mid(percent, end + 1 - percent);
}

// One segment between slashes as pieces, or why it is refused.
std::optional<NameSegment> parse_segment(const QString& text, QString& problem, Language language) {
    NameSegment segment;
    // Keeps the pieces minimal: two fields side by side get no empty piece between them, and text
    // never follows text as a separate piece.
    const auto add_text = [&segment](const QString& literal) {
        if (literal.isEmpty())
            return;
        if (!segment.empty() && !segment.back().field)
            segment.back().text += literal;
        else
            segment.push_back({literal, false});
    };
    // Each round takes the literal text up to the next "%", then the field there. "%(upload_date)s
    // %(title)s" gives the field upload_date, the text " " and the field title.
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype percent = text.indexOf(u'%', at);
        const QString literal = text.mid(at, percent < 0 ? -1 : percent - at);
        if (const auto bad = std::find_if(literal.cbegin(), literal.cend(), refused_in_names);
            bad != literal.cend()) {
            problem = in_language(language, BAD_CHARACTER).arg(*bad);
            return std::nullopt;
        }
        add_text(literal);
        if (percent < 0)
            break;
        const qsizetype close = text.indexOf(u')', percent);
        const QString name = close < 0 ? QString() : text.mid(percent + 2, close - percent - 2);
        // The "s" must follow the ")" at once, so "%(title)S" and "%(title)10s" are refused even
        // though their field is a known one.
        const bool field_form =
            text.mid(percent, 2) == u"%(" && close >= 0 && text.mid(close + 1, 1) == u"s";
        // "ext" has a message of its own: the one place it may stand, the end of the name, was cut
        // off before the segments were parsed, so one met here is misplaced.
        if (!field_form || !is_template_field(name)) {
            problem =
                name == u"ext"
                    ? in_language(language, EXTENSION)
                    : in_language(language, UNKNOWN_FIELD).arg(shown_form(text, percent, close));
            return std::nullopt;
        }
        segment.push_back({name, true});
        // Steps over the ")" and the "s".
        at = close + 2;
    }
    return segment;
}

QString literal_text(const NameSegment& segment) {
    QString text;
    for (const NamePiece& piece : segment)
        text += piece.text;
    return text;
}

// Checks a folder's name that Windows would change: made safe, it would differ.
bool folder_kept_by_windows(const NameSegment& segment) {
    // With no field the final name is known now, so it can be compared whole: "CON" would come
    // back as "_CON" and is refused.
    if (!has_field(segment))
        return sanitize_windows_filename(literal_text(segment)) == literal_text(segment);
    // With a field only the end can be judged, and only when it is literal text. What a field ends
    // in is known when a video is, and windows_folder_name covers that case.
    const NamePiece& last = segment.back();
    return last.field || !(last.text.endsWith(u' ') || last.text.endsWith(u'.'));
}

QString without_extension(const QString& text) {
    return text.endsWith(EXTENSION_FIELD) ? text.chopped(EXTENSION_FIELD.size()) : text;
}

// The engine's template that makes a segment's text: each field with "S", the literal text as
// it is (the check leaves no "%" or ":" in it).
QString segment_source(const NameSegment& segment) {
    // A "%" in the literal text would start another field, and a ":" would end the source half of
    // --parse-metadata too early.
    QString source;
    for (const NamePiece& piece : segment)
        source += piece.field ? u"%(" + piece.text + u")S" : piece.text;
    return source;
}

// Numbered by the folder's place in the template, counting those without a field: in
// "a/%(uploader)s/%(title)s" the uploader's folder uses number 2.
QString folder_field(std::size_t index) {
    return FOLDER_FIELD + QString::number(index + 1);
}

// A field's text in the analysis document as the engine formats it; nothing when it lacks one.
std::optional<QString> document_field(const nlohmann::ordered_json& document, const QString& name) {
    const auto found = document.find(name.toStdString());
    if (found == document.end())
        return std::nullopt;
    // The integer is written out in decimal here, so that an id or date stored as a number still
    // gives text.
    if (found->is_number_integer())
        return QString::number(found->get<long long>());
    return text_value(&*found);
}

QString segment_text(const NameSegment& segment, const nlohmann::ordered_json& document) {
    QString text;
    for (const NamePiece& piece : segment) {
        if (!piece.field) {
            text += piece.text;
            continue;
        }
        // The title as the engine named the analysis's file, which it made safe by the same rules.
        const QString engine_title =
            piece.text == u"title"
                ? engine_file_stem(text_member(document, "filename").value_or(QString()),
                                   text_member(document, "ext").value_or(QString()))
                : QString();
        // An empty stem means the file's name does not end in the document's "ext", or one of them
        // is absent; the title then goes through engine_safe_text like the other fields.
        if (!engine_title.isEmpty()) {
            text += engine_title;
            continue;
        }
        const std::optional<QString> value = document_field(document, piece.text);
        // A field that is present but empty adds nothing, while one that is absent adds "NA".
        text += value ? engine_safe_text(*value) : QString(MISSING_FIELD_TEXT);
    }
    return text;
}

// A folder of nothing but full stops, or of nothing at all, would not be a folder of its own.
bool is_dots_alone(const QString& name) {
    // An empty name passes as well, since all_of holds for no characters. This matches the pattern
    // "^\.{0,2}$" given to the engine; three full stops are left alone by both.
    return name.size() <= 2 && std::all_of(name.cbegin(), name.cend(),
                                           [](QChar character) { return character == u'.'; });
}

// The engine's last rule for each folder on the way: a trailing space or full stop becomes "#".
QString windows_folder_name(QString name) {
    if (!name.isEmpty() && (name.back().isSpace() || name.back() == u'.'))
        name.back() = u'#';
    return name;
}

} // namespace

bool is_default_name_template(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed == OUTPUT_TEMPLATE;
}

// The checks run from the whole text to its parts, and the first that fails decides the message.
// "C:" is tested before the segments are parsed, where its colon would only be reported as a bad
// character, and a leading "/" before the split, where it would look like an empty segment.
TemplateCheck check_name_template(const QString& text, Language language) {
    const auto refuse = [language](TextPair pair) {
        return TemplateCheck{std::nullopt, in_language(language, pair)};
    };
    if (is_default_name_template(text))
        return {};
    if (text.contains(u'\\'))
        return refuse(BACKSLASH);
    if (text.size() >= 2 && text[1] == u':' && text[0].isLetter())
        return refuse(DRIVE);
    if (text.startsWith(u'/'))
        return refuse(ABSOLUTE);
    // The extension goes before the split, so that "%(title)s.%(ext)s" at the end leaves
    // "%(title)s" as the stem. A text of ".%(ext)s" alone leaves one empty part and is refused
    // below.
    const QStringList parts = without_extension(text).split(u'/');
    if (std::any_of(parts.cbegin(), parts.cend(),
                    [](const QString& part) { return part == u"." || part == u".."; }))
        return refuse(PARENT);
    if (parts.contains(QString()))
        return refuse(EMPTY_SEGMENT);
    // The last part is the stem, not a folder: "a/b/c/%(title)s" has four parts and passes, a
    // fifth is refused.
    if (parts.size() > MAX_TEMPLATE_FOLDERS + 1)
        return refuse(TOO_MANY_FOLDERS);
    NameTemplate name;
    for (qsizetype index = 0; index < parts.size(); ++index) {
        QString problem;
        std::optional<NameSegment> segment = parse_segment(parts[index], problem, language);
        if (!segment)
            return {std::nullopt, problem};
        const bool stem = index == parts.size() - 1;
        if (stem) {
            if (!has_field(*segment))
                return refuse(NO_FIELD);
            name.stem = std::move(*segment);
        } else {
            if (!folder_kept_by_windows(*segment))
                return {std::nullopt, in_language(language, BAD_FOLDER).arg(parts[index])};
            name.folders.push_back(std::move(*segment));
        }
    }
    return {std::move(name), {}};
}

QString name_template_problem(const QString& text, Language language) {
    return check_name_template(text, language).problem;
}

QString engine_safe_text(const QString& value) {
    if (value.isEmpty())
        return {};
    // A line break stands as a marker, then a space, until the ends are trimmed.
    constexpr QChar MARK{0};
    // The marker is two characters long, hence the steps of 2 below. A NUL in `value` is dropped
    // as a control character, so each NUL in `text` comes from a line break.
    const QString line_break = QString(MARK) + u' ';
    QString text;
    for (qsizetype at = 0; at < value.size(); ++at) {
        const QChar character = value[at];
        // The neighbours are read from `value`, not from the text built so far: "12:30" becomes
        // "12_30", while the colon in "a:b" becomes full-width.
        const bool digit_before =
            at > 0 && value[at - 1].unicode() >= u'0' && value[at - 1].unicode() <= u'9';
        const bool digit_after = at + 1 < value.size() && value[at + 1].unicode() >= u'0' &&
                                 value[at + 1].unicode() <= u'9';
        if (character == u':' && digit_before && digit_after)
            text += u'_';
        else if (character == u'\n') {
            // Line breaks in a row make one space.
            if (!text.endsWith(line_break))
                text += line_break;
        } else if (character == u'/')
            text += QChar(0x29F8);
        else if (character == u'\\')
            text += QChar(0x29F9);
        else if (QStringLiteral("\"*:<>?|").contains(character))
            text += QChar(character.unicode() + 0xFEE0);
        else if (character.unicode() >= 0x20 && character.unicode() != 0x7F)
            text += character;
    }
    const auto trim_filler = [](QChar character) {
        return character == u' ' || character == u'_' || character == u'-';
    };
    // A line break at the start goes with what follows it of spaces, "_", "-" and breaks.
    if (text.startsWith(MARK)) {
        // Starts past the first marker. For a line break followed by "- a" it removes the marker,
        // "-" and the space, leaving "a". Spaces at the start with no line break before them stay.
        qsizetype end = 2;
        while (end < text.size() && (text[end] == MARK || trim_filler(text[end])))
            end += text[end] == MARK ? 2 : 1;
        text.remove(0, end);
    }
    // One at the end goes with what comes before it of the same.
    if (text.size() >= 2 && text[text.size() - 2] == MARK) {
        qsizetype start = text.size() - 2;
        // The marker is tested before the fillers because its second character is itself a space:
        // taken as a filler, it would leave the NUL behind and stop the loop there.
        while (start > 0) {
            if (start >= 2 && text[start - 2] == MARK)
                start -= 2;
            else if (trim_filler(text[start - 1]))
                start -= 1;
            else
                break;
        }
        text.truncate(start);
    }
    // Only the NULs go; the space of each remaining marker stays as the line break's replacement.
    text.remove(MARK);
    return text.isEmpty() ? QStringLiteral("_") : text;
}

// "x" takes one byte in UTF-8 and one UTF-16 unit, so no name cut to FOLDER_NAME_BYTES is longer
// by either measure. Two folders add 130 characters to the path.
int template_stem_budget_for(const QString& absolute_folder, FileSystem system, int folders) {
    QString deepest = absolute_folder;
    for (int level = 0; level < folders; ++level)
        deepest += u'/' + QString(FOLDER_NAME_BYTES, u'x');
    return file_stem_budget_for(deepest, system);
}

QStringList template_file_name_arguments(const NameTemplate& name, const QString& dest,
                                         bool with_folders) {
    // Lone halves of surrogate pairs become U+FFFD first, as for the title alone.
    QStringList arguments{QStringLiteral("--replace-in-metadata"),
                          QStringLiteral("title,description,uploader"),
                          QStringLiteral("[\\ud800-\\udfff]"), QStringLiteral("\uFFFD")};
    QString output;
    for (std::size_t index = 0; index < name.folders.size(); ++index) {
        const NameSegment& folder = name.folders[index];
        // Literal text goes into the output template as it is, since it holds no "%" and has
        // passed the check for Windows.
        if (!has_field(folder)) {
            output += literal_text(folder) + u'/';
            continue;
        }
        const QString field = folder_field(index);
        // The folder's whole text is first gathered in one field, so that the dots rule and the
        // cut apply to all of it and not to each field in it. A "/" inside a value has been
        // replaced by the "S" conversion, so it adds no folder.
        arguments << QStringLiteral("--parse-metadata")
                  << segment_source(folder) + u":(?P<" + field + u">.*)"
                  << QStringLiteral("--replace-in-metadata") << field
                  << QStringLiteral("^\\.{0,2}$") << QStringLiteral("_");
        output += u"%(" + field + u")." + QString::number(FOLDER_NAME_BYTES) + u"B/";
    }
    // Only the path loses its folders. The budget below still counts them, so a subtitle's stem is
    // cut at the same byte as the video's.
    if (!with_folders)
        output.clear();
    const QString stem = FILE_STEM_FIELD;
    const int budget = template_stem_budget_for(QDir(dest).absolutePath(), NATIVE_FILE_SYSTEM,
                                                static_cast<int>(name.folders.size()));
    arguments << QStringLiteral("--parse-metadata")
              << segment_source(name.stem) + u":(?P<" + stem + u">.*)" << QStringLiteral("-o")
              << output + u"%(" + stem + u")." + QString::number(budget) + u"B.%(ext)s";
    return arguments;
}

QString expected_template_path(const NameTemplate& name, const nlohmann::ordered_json& document,
                               const QString& extension, const QString& dest) {
    QString path;
    for (const NameSegment& folder : name.folders) {
        if (!has_field(folder)) {
            path += literal_text(folder) + u'/';
            continue;
        }
        // The steps keep the engine's order: the dots rule, the cut, then "#". The cut can leave a
        // space or full stop at the end, so the last step has to follow it.
        QString text = segment_text(folder, document);
        if (is_dots_alone(text))
            text = QStringLiteral("_");
        path += windows_folder_name(fitted_file_stem(text, FOLDER_NAME_BYTES)) + u'/';
    }
    // Must be the same budget as in template_file_name_arguments, or long titles would be expected
    // under another name than the engine writes.
    const int budget = template_stem_budget_for(QDir(dest).absolutePath(), NATIVE_FILE_SYSTEM,
                                                static_cast<int>(name.folders.size()));
    return path + fitted_file_stem(segment_text(name.stem, document), budget) + u'.' + extension;
}

QStringList name_arguments(const QString& text, const QString& dest, bool with_folders) {
    // The language does not matter here, as the problem's text is dropped. No template, whether
    // default or refused, leads to the plain naming.
    const std::optional<NameTemplate> name = check_name_template(text, Language::en).name;
    return name ? template_file_name_arguments(*name, dest, with_folders)
                : file_name_arguments(dest);
}

QString expected_name(const nlohmann::ordered_json& document, const QString& extension,
                      const QString& dest, const QString& text) {
    // Falls back on the same condition as name_arguments, so the expected name and the engine's
    // options follow the same naming.
    const std::optional<NameTemplate> name = check_name_template(text, Language::en).name;
    return name ? expected_template_path(*name, document, extension, dest)
                : expected_file_name(document, extension, file_stem_budget(dest));
}
