#include "download/download_list_file.h"

#include <array>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_set>

#include <QDir>

#include "analysis/subtitle_offers.h"
#include "download/name_template.h"
#include "download/save_choices_json.h"
#include "engine/file_name.h"
#include "i18n/text_pair.h"
#include "persistence/file_io.h"
#include "persistence/json_document.h"

using nlohmann::ordered_json;

namespace {

constexpr int FORMAT_VERSION = 1;
constexpr char CHOICES[] = "choices";

constexpr TextPair SET_ASIDE{
    "ダウンロード一覧のファイルが壊れていたため、%1として退避し、空の一覧から始めます。",
    "The list file was damaged; it was set aside as %1 and the list starts empty."};
constexpr TextPair LEFT_OUT{
    "一覧のファイルの「%1」は保存先のフォルダかファイル名が正しくないため、読み込みませんでした。",
    "The row “%1” of the list file was left out: its folder or its file name is not valid."};

// `text` as a JSON string: the quote, the backslash and the control characters escaped as the
// library escapes them, everything else as UTF-8.
void append_string(std::string& out, const QString& text) {
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                std::array<char, 8> escaped{};
                std::snprintf(escaped.data(), escaped.size(), "\\u%04x",
                              static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escaped.data();
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void append_row(std::string& out, const DownloadRow& row) {
    const RowState state = row.state == RowState::running ? RowState::queued : row.state;
    const auto name = [&out](std::string_view member) {
        out += "\n   \"";
        out += member;
        out += "\": ";
    };
    const auto number = [&out, &name](std::string_view member, auto value) {
        name(member);
        out += std::to_string(value);
        out += ',';
    };
    const auto flag = [&out, &name](std::string_view member, bool value) {
        name(member);
        out += value ? "true," : "false,";
    };
    const auto text = [&out, &name](std::string_view member, const QString& value) {
        name(member);
        append_string(out, value);
        out += ',';
    };
    out += "\n  {";
    number("id", row.id);
    number("group", row.group);
    number("group_place", row.group_place);
    number("group_size", row.group_size);
    text("title", row.title);
    text("saved_as", row.saved_as);
    text("log_line", row.log_line);
    text("url", row.job.url);
    text("selector", row.job.selector);
    flag("audio_only", row.job.audio_only);
    text("dest", row.job.dest);
    text("file_name", row.job.file_name);
    flag("overwrite", row.job.overwrite);
    flag("embed_thumbnail", row.job.embed_thumbnail);
    flag("skip_existing", row.job.skip_existing);
    // Only a row with subtitles names them, so that a list without any reads as it always did.
    if (const SubtitleChoice& subtitles = row.job.subtitles; subtitles.wanted()) {
        text("subtitle_language", subtitles.language);
        text("subtitle_source", source_word(subtitles.source));
        text("subtitle_way", way_word(subtitles.way));
    }
    // Only a row whose choices are not the defaults names them, for the same reason. The
    // library writes them, indented to the row's depth, so that the file stays in its form.
    if (row.job.choices != SaveChoices{}) {
        name(CHOICES);
        std::string choices = choices_json(row.job.choices).dump(1);
        for (std::size_t at = choices.find('\n'); at != std::string::npos;
             at = choices.find('\n', at + 1))
            choices.insert(at + 1, "   ");
        out += choices;
        out += ',';
    }
    text("state", state_word(state));
    name("error");
    append_string(out, row.error);
    out += "\n  }";
}

std::optional<bool> flag_member(const ordered_json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

std::optional<quint64> number_member(const ordered_json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_number_unsigned())
        return std::nullopt;
    return found->get<quint64>();
}

// A row's id or group: from 1 to MAX_ROW_ID for an id, from 0 for a group (a video alone).
std::optional<quint64> id_member(const ordered_json& object, const char* name, quint64 least) {
    const std::optional<quint64> number = number_member(object, name);
    if (!number || *number < least || *number > MAX_ROW_ID)
        return std::nullopt;
    return number;
}

// A group's place or size: a whole number that an int holds.
std::optional<int> count_member(const ordered_json& object, const char* name) {
    const std::optional<quint64> number = number_member(object, name);
    if (!number || *number > static_cast<quint64>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(*number);
}

// A row's subtitles: none when it names no language; nothing when what it names is not a
// plain language code with a source and a way.
std::optional<SubtitleChoice> subtitles_member(const ordered_json& object) {
    if (!object.contains("subtitle_language"))
        return SubtitleChoice{};
    const auto language = string_member(object, "subtitle_language");
    const auto source = string_member(object, "subtitle_source");
    const auto way = string_member(object, "subtitle_way");
    if (!language || !is_plain_language_code(*language) || !source || !way)
        return std::nullopt;
    const std::optional<SubtitleSource> source_value = source_from_word(*source);
    const std::optional<SubtitleWay> way_value = way_from_word(*way);
    if (!source_value || !way_value)
        return std::nullopt;
    return SubtitleChoice{*language, *source_value, *way_value};
}

// A row's choices: the defaults when it names none; nothing when what it names is not of their
// form (see choices_from_json).
std::optional<SaveChoices> choices_member(const ordered_json& object) {
    const auto found = object.find(CHOICES);
    return found == object.end() ? SaveChoices{} : choices_from_json(*found);
}

std::optional<DownloadRow> row_from_object(const ordered_json& object) {
    if (!object.is_object())
        return std::nullopt;
    const auto id = id_member(object, "id", 1);
    const auto group = id_member(object, "group", 0);
    const auto group_place = count_member(object, "group_place");
    const auto group_size = count_member(object, "group_size");
    const auto title = string_member(object, "title");
    const auto saved_as = string_member(object, "saved_as");
    const auto log_line = string_member(object, "log_line");
    const auto url = string_member(object, "url");
    const auto selector = string_member(object, "selector");
    const auto audio_only = flag_member(object, "audio_only");
    const auto dest = string_member(object, "dest");
    const auto file_name = string_member(object, "file_name");
    const auto overwrite = flag_member(object, "overwrite");
    const auto embed_thumbnail = flag_member(object, "embed_thumbnail");
    const auto skip_existing = flag_member(object, "skip_existing");
    const auto state_text = string_member(object, "state");
    const auto error = string_member(object, "error");
    const auto subtitles = subtitles_member(object);
    const auto choices = choices_member(object);
    if (!subtitles || !choices || !id || !group || !group_place || !group_size || !title ||
        !saved_as || !log_line || !url || url->isEmpty() || !selector || selector->isEmpty() ||
        !audio_only || !dest || dest->isEmpty() || !file_name || !overwrite || !embed_thumbnail ||
        !skip_existing || !state_text || !error)
        return std::nullopt;
    const std::optional<RowState> state = state_from_word(*state_text);
    if (!state)
        return std::nullopt;
    DownloadRow row;
    row.id = *id;
    row.group = *group;
    row.group_place = *group_place;
    row.group_size = *group_size;
    row.title = *title;
    row.saved_as = *saved_as;
    row.log_line = *log_line;
    row.job = {*url,       *selector,        *audio_only,    *dest,      *file_name,
               *overwrite, *embed_thumbnail, *skip_existing, *subtitles, *choices};
    row.state = *state == RowState::running ? RowState::queued : *state;
    row.error = row.state == RowState::failed ? *error : QString();
    return row;
}

} // namespace

// The document is written out directly, byte for byte as the JSON library dumps it with an
// indent of one: building the library's tree first took 8 ms or more for 1,000 rows at every
// change of a row's state, which left the file's write no place within 10 ms.
QByteArray download_list_document(const std::vector<DownloadRow>& rows) {
    std::string out = "{\n \"version\": " + std::to_string(FORMAT_VERSION) + ",\n \"rows\": [";
    bool empty = true;
    for (const DownloadRow& row : rows) {
        if (row.state == RowState::saved || row.state == RowState::skipped)
            continue;
        if (!empty)
            out += ',';
        append_row(out, row);
        empty = false;
    }
    out += empty ? "]\n}" : "\n ]\n}";
    return QByteArray::fromStdString(out);
}

// Whether every file operation of the row stays in its folder: its file in it, or in a
// subfolder of it when a name template made one.
bool stays_in_its_folder(const DownloadJob& job) {
    return QDir::isAbsolutePath(job.dest) &&
           (is_plain_file_name(job.file_name) ||
            (!is_default_name_template(job.choices.name_template) &&
             is_plain_relative_path(job.file_name)));
}

std::optional<std::vector<DownloadRow>> rows_from_document(const QByteArray& bytes,
                                                           QStringList* left_out) {
    const std::optional<ordered_json> document = parse_json_document(bytes);
    if (!document || !document->is_object())
        return std::nullopt;
    const auto version = document->find("version");
    const auto list = document->find("rows");
    if (version == document->end() || *version != FORMAT_VERSION || list == document->end() ||
        !list->is_array())
        return std::nullopt;
    std::vector<DownloadRow> rows;
    rows.reserve(list->size());
    std::unordered_set<quint64> ids;
    for (const ordered_json& object : *list) {
        std::optional<DownloadRow> row = row_from_object(object);
        if (!row || !ids.insert(row->id).second)
            return std::nullopt;
        if (!stays_in_its_folder(row->job)) {
            if (left_out)
                *left_out << row->title;
            continue;
        }
        rows.push_back(std::move(*row));
    }
    return rows;
}

LoadedDownloadList load_download_list(const QString& path, const QDateTime& now) {
    const std::optional<QByteArray> bytes = read_whole_file(path);
    if (!bytes)
        return {};
    QStringList left_out;
    if (std::optional<std::vector<DownloadRow>> rows = rows_from_document(*bytes, &left_out))
        return {std::move(*rows), {}, std::move(left_out)};
    const std::optional<QString> name = set_aside_damaged(path, QStringLiteral("downloads"), now);
    if (!name)
        return {};
    return {{}, *name, {}};
}

QStringList load_log_lines(const LoadedDownloadList& loaded, Language language) {
    const QString prefix = QStringLiteral("[Download list] ");
    QStringList lines;
    if (!loaded.set_aside.isEmpty())
        lines << prefix + in_language(language, SET_ASIDE).arg(loaded.set_aside);
    for (const QString& title : loaded.left_out)
        lines << prefix + in_language(language, LEFT_OUT).arg(title);
    return lines;
}
