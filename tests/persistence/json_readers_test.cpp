// Every reader of outside JSON at the edges of what it takes: nesting around the depth limit,
// lone UTF-16 surrogates, numbers too large for their fields and a leading byte-order mark.
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

#include <QDir>
#include <QTemporaryDir>

#include "analysis/analysis_worker.h"
#include "analysis/duration_text.h"
#include "analysis/format_catalogue.h"
#include "analysis/playlist_listing.h"
#include "app/settings_fields.h"
#include "download/download_list_file.h"
#include "persistence/app_config.h"
#include "persistence/json_document.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "updates/release_check.h"

using namespace Qt::StringLiterals;

namespace {

using Json = nlohmann::ordered_json;

const QByteArray BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// `depth` arrays and objects, taking turns, around a number.
QByteArray nested(int depth) {
    QByteArray text;
    for (int level = 0; level < depth; ++level)
        text += level % 2 == 0 ? "[" : "{\"a\": ";
    text += '1';
    for (int level = depth - 1; level >= 0; --level)
        text += level % 2 == 0 ? ']' : '}';
    return text;
}

std::unique_ptr<SettingsFields> default_settings() {
    auto fields = std::make_unique<SettingsFields>();
    fields->dest_var.set(u"/home/u/Downloads"_s);
    return fields;
}

// One reader and a document of its kind: `text` is a JSON text that the reader takes and
// shows, `value` a JSON value that it does not look at, under `depth_around` arrays and
// objects. `read` gives the text as the reader took it, or nothing when it refused the
// document.
struct Reader {
    const char* name;
    int depth_around;
    QByteArray (*document)(const QByteArray& text, const QByteArray& value);
    std::optional<QString> (*read)(const QByteArray& document);
    // Whether the document is read alike after a byte-order mark; nothing where none comes.
    std::optional<bool> takes_byte_order_mark;
};

QByteArray list_document(const QByteArray& text, const QByteArray& value) {
    DownloadRow row;
    row.id = 1;
    row.title = u"TITLE"_s;
    row.job = {
        u"https://site.test/v"_s, u"best"_s, false, QDir::homePath(), u"v.mp4"_s, false, true};
    return download_list_document({row})
        .replace("\"TITLE\"", text)
        .replace("\"id\": 1,", QByteArray("\"id\": 1, \"extra\": " + value + ','));
}

const Reader READERS[] = {
    {"settings.json", 1,
     [](const QByteArray& text, const QByteArray& value) -> QByteArray {
         return "{\"destination\": " + text + ", \"extra\": " + value + "}";
     },
     [](const QByteArray& document) -> std::optional<QString> {
         const std::unique_ptr<SettingsFields> fields = default_settings();
         apply_settings_document(document, *fields);
         if (*fields == *default_settings())
             return std::nullopt;
         return fields->dest_var.get();
     },
     true},
    {"app_config.json", 1,
     [](const QByteArray& text, const QByteArray& value) -> QByteArray {
         return "{\"github_repo\": " + text + ", \"extra\": " + value + "}";
     },
     [](const QByteArray& document) -> std::optional<QString> {
         const AppConfig config = app_config_from(document);
         if (config == default_app_config())
             return std::nullopt;
         return json_text(config["github_repo"]);
     },
     true},
    {"downloads.json", 3, list_document,
     [](const QByteArray& document) -> std::optional<QString> {
         const std::optional<std::vector<DownloadRow>> rows = rows_from_document(document);
         if (!rows || rows->size() != 1)
             return std::nullopt;
         return rows->front().title;
     },
     false},
    {"the engine's document", 1,
     [](const QByteArray& text, const QByteArray& value) -> QByteArray {
         return "{\"title\": " + text + ", \"formats\": [], \"extra\": " + value + "}\n";
     },
     [](const QByteArray& document) -> std::optional<QString> {
         try {
             return json_text(read_analysis_answer(document)["title"]);
         } catch (const JsonTooDeep&) {
             return std::nullopt;
         }
     },
     true},
    {"the name the engine prints", 1,
     [](const QByteArray& text, const QByteArray& value) -> QByteArray {
         return text + "\n{\"title\": \"t\", \"extra\": " + value + "}\n";
     },
     [](const QByteArray& document) -> std::optional<QString> {
         try {
             const Json answer = read_analysis_answer(document);
             return json_text(answer.value("filename", Json()));
         } catch (const JsonTooDeep&) {
             return std::nullopt;
         }
     },
     std::nullopt},
    {"a list's entries", 3,
     [](const QByteArray& text, const QByteArray& value) -> QByteArray {
         return "{\"_type\": \"playlist\", \"entries\": [{\"_type\": \"url\", \"url\": "
                "\"https://site.test/1\", \"title\": " +
                text + ", \"extra\": " + value + "}]}\n";
     },
     [](const QByteArray& document) -> std::optional<QString> {
         try {
             AnalysisAnswer answer = split_analysis_answer(document);
             const std::vector<PlaylistEntry> entries =
                 take_playlist_entries(answer.document, answer.names);
             if (entries.size() != 1)
                 return std::nullopt;
             return entries.front().title;
         } catch (const JsonTooDeep&) {
             return std::nullopt;
         }
     },
     std::nullopt},
    {"the release answer", 1,
     [](const QByteArray& text, const QByteArray& value) -> QByteArray {
         return "{\"tag_name\": " + text + ", \"extra\": " + value + "}";
     },
     [](const QByteArray& document) -> std::optional<QString> {
         try {
             return read_release_answer(document, u"a/b"_s).tag;
         } catch (const std::runtime_error&) {
             return std::nullopt;
         }
     },
     false},
};

// `pattern` with each NUMBER replaced by `number`.
QByteArray with_number(const char* pattern, const char* number) {
    return QByteArray(pattern).replace("NUMBER", number);
}

} // namespace

// Up to the limit a document is read; one level more, or a hundred thousand, and it is
// refused as a damaged one is, with no value built that could exhaust the stack.
TEST(JsonReaders, NestingUpToTheLimitIsReadDeeperIsRefused) {
    for (const Reader& reader : READERS) {
        for (const int depth : {JSON_DEPTH_LIMIT - 1, JSON_DEPTH_LIMIT, JSON_DEPTH_LIMIT + 1,
                                JSON_DEPTH_LIMIT + 2, 100000}) {
            const QByteArray document =
                reader.document("\"plain\"", nested(depth - reader.depth_around));
            const std::optional<QString> read = reader.read(document);
            if (depth <= JSON_DEPTH_LIMIT)
                EXPECT_EQ(read, u"plain"_s) << reader.name << ", depth " << depth;
            else
                EXPECT_EQ(read, std::nullopt) << reader.name << ", depth " << depth;
        }
    }
}

// A text cut inside an emoji reads with U+FFFD where the missing half was; whole pairs and
// everything else stay.
TEST(JsonReaders, LoneSurrogatesBecomeReplacementCharacters) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {R"("Cut \ud83d")", "Cut \uFFFD"},
        {R"("\udc00 \ud83d\ude00 \ud83d.mkv")", "\uFFFD \U0001F600 \uFFFD.mkv"},
        {R"("\\ud83d \u65e5\u672c")", "\\ud83d 日本"},
    };
    for (const Reader& reader : READERS)
        for (const Case& c : cases)
            EXPECT_EQ(reader.read(reader.document(c.text, "null")), QString::fromUtf8(c.expected))
                << reader.name << ": " << c.text;
}

// Users edit the settings and the publisher configuration by hand; the app's own list and
// the release server's answer are UTF-8 without a mark, and the engine's output is decoded.
TEST(JsonReaders, ByteOrderMarkWhereAUserEdits) {
    for (const Reader& reader : READERS) {
        if (!reader.takes_byte_order_mark)
            continue;
        const QByteArray document = reader.document("\"plain\"", "[]");
        ASSERT_EQ(reader.read(document), u"plain"_s) << reader.name;
        EXPECT_EQ(reader.read(BYTE_ORDER_MARK + document),
                  *reader.takes_byte_order_mark ? std::optional<QString>(u"plain"_s) : std::nullopt)
            << reader.name;
    }
}

// A list file nested too deep is set aside as a damaged one is, and the list starts empty.
TEST(JsonReaders, ListFileBeyondTheLimitIsSetAside) {
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString path = dir.filePath(u"downloads.json"_s);
    const QByteArray deep = list_document("\"plain\"", nested(100000));
    write_file(path, deep);
    const LoadedDownloadList loaded =
        load_download_list(path, QDateTime(QDate(2026, 12, 15), QTime(12, 30, 5)));
    EXPECT_TRUE(loaded.rows.empty());
    EXPECT_EQ(loaded.set_aside, u"downloads.damaged-20261215-123005.json"_s);
    EXPECT_EQ(read_file(dir.filePath(loaded.set_aside)), deep);
}

// Valid JSON numbers beyond what a size or a duration can be: the size and the duration are
// unknown, and the rest of the document is read as ever.
TEST(JsonReaders, NumbersTooLargeForTheirFieldsAreUnknown) {
    for (const char* huge : {"1180591620717411303424", "-1180591620717411303424", "1e300", "-1e300",
                             "18446744073709551615", "\"1180591620717411303424\""}) {
        SCOPED_TRACE(huge);
        const Json document = read_analysis_answer(with_number(R"("Clip.mp4"
{"title": "Clip", "duration": NUMBER, "formats": [
    {"format_id": "160", "vcodec": "avc1.4d400c", "acodec": "none", "height": 144,
     "width": NUMBER, "fps": NUMBER, "filesize": NUMBER},
    {"format_id": "133", "vcodec": "avc1.4d4015", "acodec": "none", "height": 240, "tbr": 100},
    {"format_id": "140", "vcodec": "none", "acodec": "mp4a.40.2", "abr": 129,
     "filesize_approx": NUMBER}]})",
                                                               huge));
        const std::vector<FormatItem> rows = prepare_format_list(document, u"Unknown"_s);
        ASSERT_EQ(rows.size(), 3U);
        EXPECT_EQ(rows[0].format_id, u"133"_s);
        EXPECT_EQ(rows[1].format_id, u"160"_s);
        EXPECT_EQ(rows[1].height, 144);
        for (const FormatItem& row : rows)
            EXPECT_EQ(row.size, 0) << row.format_id.toStdString();
        EXPECT_EQ(duration_text(&document.at("duration")), u"-"_s);

        AnalysisAnswer list = split_analysis_answer(with_number(
            R"({"_type": "playlist", "entries": [
                {"url": "https://site.test/1", "title": "t", "duration": NUMBER}]})",
            huge));
        const std::vector<PlaylistEntry> entries = take_playlist_entries(list.document, {});
        ASSERT_EQ(entries.size(), 1U);
        EXPECT_EQ(entries.front().title, u"t"_s);
        EXPECT_EQ(entries.front().duration, u"-"_s);

        const std::unique_ptr<SettingsFields> fields = default_settings();
        apply_settings_document(
            with_number(
                R"({"destination": "/x", "parallel_downloads": NUMBER, "parallel_connections": NUMBER})",
                huge),
            *fields);
        EXPECT_EQ(fields->dest_var.get(), u"/x"_s);
        EXPECT_EQ(fields->downloads_at_once, default_settings()->downloads_at_once);
        EXPECT_TRUE(fields->network_options == default_settings()->network_options);
    }
}
