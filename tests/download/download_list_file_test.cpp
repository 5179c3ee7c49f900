/*
 * Checks that a list of download rows survives being written as a JSON document and read back, and
 * that a document of the wrong form is refused. Most tests build rows with a small helper, pass
 * them through the writer and the reader, and compare flattened texts of both lists. Bad input has
 * two outcomes: a malformed value makes the whole document unreadable, while a row whose file
 * would lie outside its folder is dropped alone and its title reported. The last tests use real
 * files in a temporary folder, for loading with a damaged file and for a store that follows a
 * model's changes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "download/download_list_file.h"
#include "download/download_list_store.h"
#include "download/save_choices_rules.h"
#include "persistence/json_document.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/save_choices_sample.h"

using namespace Qt::StringLiterals;

namespace {

// The job is filled by position, so the values must stay in the order of its members. Other tests
// replace texts that come from here, such as the address ending in the title, the group 3 and the
// default id 1; changing one of these means changing those replacements too.
DownloadRow row(const QString& title, RowState state, quint64 id = 1) {
    DownloadRow made;
    made.id = id;
    made.title = title;
    made.saved_as = u"Audio only (M4A)"_s;
    made.log_line = u"--- Download started: audio only ---"_s;
    made.job = {u"https://site.test/"_s + title,
                u"bestaudio[acodec^=mp4a]/bestaudio"_s,
                true,
                u"/home/user/Downloads/日本語"_s,
                title + u".m4a"_s,
                true,
                false};
    made.group = 3;
    made.state = state;
    return made;
}

// Flattens each row to one line, so that a failed comparison prints readable texts. Progress,
// group place, group size and save choices are not included, so a test that cares about them must
// compare them itself. The numbers are filled in first and the texts together in the last call, so
// a percent sign in a title is not taken for a placeholder.
QStringList described(const std::vector<DownloadRow>& rows) {
    QStringList lines;
    for (const DownloadRow& made : rows)
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                         .arg(made.id)
                         .arg(made.group)
                         .arg(made.title, made.saved_as, made.job.url, made.job.selector,
                              made.job.dest, made.job.file_name, state_word(made.state)) +
                     QStringLiteral(" audio=%1 overwrite=%2 thumbnail=%3 error=%4 log=%5")
                         .arg(made.job.audio_only)
                         .arg(made.job.overwrite)
                         .arg(made.job.embed_thumbnail)
                         .arg(made.error, made.log_line) +
                     QStringLiteral(" subtitles=%1/%2/%3")
                         .arg(made.job.subtitles.language, source_word(made.job.subtitles.source),
                              way_word(made.job.subtitles.way));
    return lines;
}

} // namespace

// Saved and skipped rows are done and not kept; a running row comes back queued, so that it
// runs again.
TEST(DownloadListFile, KeepsEveryRowNotDoneWithWhatItNeedsToRunAgain) {
    // One row for each of six states; only the saved and the skipped one should be missing
    // afterwards.
    std::vector<DownloadRow> rows{
        row(u"Queued"_s, RowState::queued),       row(u"Running"_s, RowState::running),
        row(u"Saved"_s, RowState::saved),         row(u"Failed"_s, RowState::failed),
        row(u"Cancelled"_s, RowState::cancelled), row(u"Skipped"_s, RowState::skipped)};
    // The helper gives every row id 1 unless told otherwise, and a document with a repeated id is
    // refused, so the rows get ids 10 to 15.
    for (std::size_t at = 0; at < rows.size(); ++at)
        rows[at].id = 10 + at;
    // Progress belongs to a run that is over by the time the file is read, so it must be gone from
    // the row that comes back.
    rows[1].progress = RowProgress{40.0, u"1.00MiB/s"_s, u"00:02"_s};
    rows[3].error = u"The video is private."_s;
    rows[4].job.subtitles = {u"pt-BR"_s, SubtitleSource::creator, SubtitleWay::file};
    const std::optional<std::vector<DownloadRow>> back =
        rows_from_document(download_list_document(rows));
    ASSERT_TRUE(back);
    // The kept rows hold their order: ids 10, 11, 13 and 14. The second of them is the running
    // row, expected back as queued.
    std::vector<DownloadRow> expected{rows[0], rows[1], rows[3], rows[4]};
    expected[1].state = RowState::queued;
    EXPECT_EQ(described(*back), described(expected));
    EXPECT_FALSE((*back)[1].progress);
}

// Quotes, backslashes, control characters and Japanese come back as they were, and the
// document is just what the JSON library itself writes for it.
TEST(DownloadListFile, TextsComeBackAsTheyWereInTheLibrarysOwnForm) {
    // JSON demands escapes for quotes, backslashes and characters below U+0020, but not for
    // U+007F. The last character of the title lies outside the basic plane, so it is two units in
    // a QString and four bytes in UTF-8.
    std::vector<DownloadRow> rows{
        row(u"\"Quoted\" C:\\Videos\ttab\nline\u0001\u001f\u007f 日本語 \U0001F3AC"_s,
            RowState::failed, 7),
        row(u"B"_s, RowState::queued, 8)};
    rows[0].error = u"Line one\r\nline two\b\f"_s;
    // A file name is a plain name, without the title's separator and drive.
    rows[0].job.file_name =
        u"\"Quoted\" Videos\ttab\nline\u0001\u001f\u007f 日本語 \U0001F3AC.m4a"_s;
    // The flattened texts leave these two numbers out, so they are compared on their own at the
    // end.
    rows[0].group_place = 12;
    rows[0].group_size = 345;
    // Its only row is a saved one, which the writer drops, so a list that isn't empty still gives
    // a document without rows.
    const std::vector<DownloadRow> nothing_kept{row(u"Saved"_s, RowState::saved)};
    for (const std::vector<DownloadRow>& list : {rows, nothing_kept, std::vector<DownloadRow>{}}) {
        const QByteArray document = download_list_document(list);
        ASSERT_TRUE(rows_from_document(document)) << document.toStdString();
        const std::optional<nlohmann::ordered_json> parsed = parse_json_document(document);
        ASSERT_TRUE(parsed);
        // The ordered JSON type keeps members in the order they were read, and the dump indents by
        // one space. Equal bytes therefore mean that spacing and escapes are exactly the
        // library's.
        EXPECT_EQ(QByteArray::fromStdString(parsed->dump(1)), document);
    }
    const std::optional<std::vector<DownloadRow>> back =
        rows_from_document(download_list_document(rows));
    ASSERT_TRUE(back);
    EXPECT_EQ(described(*back), described(rows));
    EXPECT_EQ((*back)[0].group_place, 12);
    EXPECT_EQ((*back)[0].group_size, 345);
    // The loop above has already shown that this document can be read, so the result is used
    // without a check.
    EXPECT_TRUE(rows_from_document(download_list_document(nothing_kept))->empty());
}

// A row without subtitles is written as before they could be chosen, and such a row, as files
// written then hold it, comes back without any.
TEST(DownloadListFile, ARowWithoutSubtitlesReadsAndWritesAsBefore) {
    const QByteArray document = download_list_document({row(u"A"_s, RowState::queued)});
    // Searches the raw bytes, so no member name or text in the whole document may contain the
    // word.
    EXPECT_FALSE(document.contains("subtitle")) << document.toStdString();
    const std::optional<std::vector<DownloadRow>> back = rows_from_document(document);
    ASSERT_TRUE(back && back->size() == 1);
    EXPECT_FALSE(back->front().job.subtitles.wanted());
}

// A row keeps its choices, in the library's own form; a row with the defaults is written as
// before there were any, so that a list without choices reads and writes as it always did.
TEST(DownloadListFile, ARowKeepsItsChoicesAndOnlyThoseNotTheDefaults) {
    // Each set of choices differs from the defaults in other members. This one has a start without
    // an end and the next an end without a start, so each end must be kept without the other. Both
    // 80.25 and 3600.5 are exact in binary, so they can be compared for equality.
    SaveChoices open_end;
    open_end.clip_start = 80.25;
    open_end.sponsor = SponsorWay::mark;
    for (const char* category : SPONSOR_CATEGORIES)
        open_end.sponsor_categories << QString::fromLatin1(category);
    SaveChoices open_start;
    open_start.clip_end = 3600.5;
    open_start.audio = AudioFormat::wav;
    SaveChoices split;
    split.chapters = ChapterWay::split;
    split.container = VideoContainer::webm;
    split.audio_kbps = 320;
    split.name_template = u"%(uploader)s/%(title)s"_s;
    std::vector<DownloadRow> rows;
    // The defaults come last, which the checks below rely on. Titles run from R0 to R4 and ids
    // from 1 to 5, since both are taken from the size before the row is added.
    for (const SaveChoices& choices :
         {chosen_save_choices(), open_end, open_start, split, SaveChoices{}}) {
        rows.push_back(
            row(QStringLiteral("R%1").arg(rows.size()), RowState::queued, rows.size() + 1));
        rows.back().job.choices = choices;
    }
    const QByteArray document = download_list_document(rows);
    const std::optional<nlohmann::ordered_json> parsed = parse_json_document(document);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(QByteArray::fromStdString(parsed->dump(1)), document);
    const std::optional<std::vector<DownloadRow>> back = rows_from_document(document);
    ASSERT_TRUE(back && back->size() == rows.size()) << document.toStdString();
    for (std::size_t at = 0; at < rows.size(); ++at) {
        EXPECT_TRUE((*back)[at].job.choices == rows[at].job.choices) << at;
        // With five rows, the rows at 0 to 3 must have the member and the row at 4 must not.
        EXPECT_EQ((*parsed)["rows"][at].contains("choices"), at + 1 < rows.size()) << at;
    }
    EXPECT_EQ(described(*back), described(rows));
    // The row with default choices must give the same bytes as a row whose choices were never set;
    // title R4 and id 5 repeat what the loop gave it.
    EXPECT_EQ(download_list_document({rows.back()}),
              download_list_document({row(u"R4"_s, RowState::queued, 5)}));
}

// A value that could carry something else to the engine, or that the app never writes, makes
// the row unreadable, as any other malformed member of it does.
TEST(DownloadListFile, ChoicesOfAnotherFormAreRefused) {
    DownloadRow with_choices = row(u"A"_s, RowState::queued);
    with_choices.job.choices = chosen_save_choices();
    const QByteArray good = download_list_document({with_choices});
    ASSERT_TRUE(rows_from_document(good)) << good.toStdString();
    // The replacements below look for this exact text, so the number must be written with its
    // decimal part.
    ASSERT_TRUE(good.contains("\"clip_start\": 1.0")) << good.toStdString();
    // Each pair is a text in the good document and what replaces it. Words must match exactly, so
    // "MKV" fails where "mkv" is read. With the end at 3.0, a start of 3.0 or 4 fails because the
    // start must lie before the end. A bit rate of 200 is a whole number and still refused, so
    // only certain rates pass. The last pairs rename a member, which leaves a required one
    // missing.
    const std::pair<const char*, const char*> changes[] = {
        {"\"mkv\"", "\"avi\""},
        {"\"mkv\"", "\"mkv --exec rm\""},
        {"\"mkv\"", "\"MKV\""},
        {"\"mp3\"", "\"aac\""},
        {"\"keep\"", "\"all\""},
        {"\"remove\"", "\"skip\""},
        {"\"intro\"", "\"poi_highlight\""},
        {"\"intro\"", "\"sponsor\""},
        {"\"intro\"", "\"all,-sponsor\""},
        {"\"intro\"", "7"},
        {"\"clip_start\": 1.0", "\"clip_start\": -1.0"},
        {"\"clip_start\": 1.0", "\"clip_start\": \"NaN\""},
        {"\"clip_start\": 1.0", "\"clip_start\": NaN"},
        {"\"clip_start\": 1.0", "\"clip_start\": 1e308"},
        {"\"clip_start\": 1.0", "\"clip_start\": null"},
        {"\"clip_start\": 1.0", "\"clip_start\": 3.0"},
        {"\"clip_start\": 1.0", "\"clip_start\": 4"},
        {"\"clip_end\": 3.0", "\"clip_end\": \"0:03\""},
        {"\"audio_kbps\": 256", "\"audio_kbps\": 99999999999999"},
        {"\"audio_kbps\": 256", "\"audio_kbps\": 256.5"},
        {"\"audio_kbps\": 256", "\"audio_kbps\": 200"},
        {"\"audio_kbps\": 256", "\"audio_kbps\": -256"},
        {"\"audio_kbps\": 256", "\"bit_rate\": 256"},
        {"\"sponsorblock_categories\"", "\"categories\""},
        {"\"video_format\"", "\"container\""},
    };
    for (const auto& [from, to] : changes) {
        // Replacing works in place, so each case starts from its own copy of the good document.
        const QByteArray changed = QByteArray(good).replace(from, to);
        // Stops when the text to replace was not found, so that a change in the written form is
        // reported as such and not as a reader that accepts too much.
        ASSERT_NE(changed, good) << from;
        EXPECT_FALSE(rows_from_document(changed)) << to;
    }
    const nlohmann::ordered_json document = *parse_json_document(good);
    // Four values in place of the choices object: a string, an empty array, null and an empty
    // object. The empty object has the right type but lacks the required members.
    for (const nlohmann::ordered_json& hostile :
         {nlohmann::ordered_json("mkv"), nlohmann::ordered_json::array(),
          nlohmann::ordered_json(nullptr), nlohmann::ordered_json::object()}) {
        nlohmann::ordered_json changed = document;
        changed["rows"][0]["choices"] = hostile;
        EXPECT_FALSE(rows_from_document(QByteArray::fromStdString(changed.dump())))
            << hostile.dump();
    }
    // The part's two ends are the only members a row may leave out.
    nlohmann::ordered_json whole = document;
    // With both ends gone the row must still be read, with every other choice unchanged.
    whole["rows"][0]["choices"].erase("clip_start");
    whole["rows"][0]["choices"].erase("clip_end");
    const auto back = rows_from_document(QByteArray::fromStdString(whole.dump()));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->front().job.choices == without_clip(chosen_save_choices()));
}

TEST(DownloadListFile, ADamagedDocumentGivesNothing) {
    // Two good documents are needed, because a row without subtitles has no subtitle members for
    // the later replacements to find.
    const QByteArray good = download_list_document({row(u"A"_s, RowState::queued)});
    ASSERT_TRUE(rows_from_document(good));
    DownloadRow with_subtitles = row(u"A"_s, RowState::queued);
    with_subtitles.job.subtitles = {u"ja"_s, SubtitleSource::automatic, SubtitleWay::embed};
    const QByteArray subtitled = download_list_document({with_subtitles});
    ASSERT_TRUE(rows_from_document(subtitled));
    // The first entries are broken as a whole: empty, cut off, the wrong outer type, no version,
    // another version, or rows of the wrong type. The others change one value of a good document.
    // An id must be at least 1, and 9007199254740992, which is 2 to the power of 53, is already
    // too large. The last entry puts a UTF-8 byte order mark before an otherwise good document.
    const QByteArray damaged[] = {
        "",
        "{\"version\": 1, \"rows\": [",
        "[]",
        "{\"rows\": []}",
        "{\"version\": 2, \"rows\": []}",
        "{\"version\": 1, \"rows\": {}}",
        "{\"version\": 1, \"rows\": [1]}",
        QByteArray(good).replace("\"queued\"", "\"sleeping\""),
        QByteArray(good).replace("\"url\": \"https://site.test/A\"", "\"url\": \"\""),
        QByteArray(good).replace("\"selector\"", "\"chooser\""),
        QByteArray(good).replace("\"audio_only\": true", "\"audio_only\": 1"),
        QByteArray(good).replace("\"id\": 1", "\"id\": -1"),
        QByteArray(good).replace("\"id\": 1", "\"id\": 0"),
        QByteArray(good).replace("\"id\": 1", "\"id\": 9007199254740992"),
        QByteArray(good).replace("\"id\": 1", "\"id\": 18446744073709551615"),
        QByteArray(good).replace("\"group\": 3", "\"group\": 18446744073709551615"),
        QByteArray(subtitled).replace("\"ja\"", "\"--exec\""),
        QByteArray(subtitled).replace("\"ja\"", "\"all\""),
        QByteArray(subtitled).replace("\"ja\"", "1"),
        QByteArray(subtitled).replace("\"automatic\"", "\"generated\""),
        QByteArray(subtitled).replace("\"embed\"", "\"inside\""),
        QByteArray(subtitled).replace("\"subtitle_way\"", "\"way\""),
        "\xef\xbb\xbf" + good,
    };
    // A replacement that no longer finds its text leaves a readable document, so this check fails
    // then too and shows that the entry needs adapting.
    for (const QByteArray& bytes : damaged)
        EXPECT_FALSE(rows_from_document(bytes)) << bytes.toStdString();

    // Two rows with one id could not be told apart.
    EXPECT_FALSE(rows_from_document(download_list_document(
        {row(u"A"_s, RowState::queued, 4), row(u"B"_s, RowState::queued, 4)})));
}

// A row's name template is checked as the window checks it; a row with a template may keep its
// file in a subfolder of its folder, and one without may not.
TEST(DownloadListFile, ANameTemplateIsCheckedAndMayNameASubfolder) {
    DownloadRow named = row(u"A"_s, RowState::queued);
    named.job.choices.name_template = u"%(uploader)s/%(title)s"_s;
    // The slash is accepted only because the row has a name template; the next test has the same
    // kind of name refused without one.
    named.job.file_name = u"Tavrin Tester/Clip.mp4"_s;
    const QByteArray good = download_list_document({named});
    const auto back = rows_from_document(good);
    ASSERT_TRUE(back && back->size() == 1) << good.toStdString();
    EXPECT_EQ(back->front().job.file_name, named.job.file_name);
    EXPECT_EQ(back->front().job.choices.name_template, named.job.choices.name_template);
    // These climb out of the folder, start at the root, name a drive, contain a colon, use a field
    // that is not accepted, or have no field at all.
    for (const char* hostile : {"../%(title)s", "/tmp/%(title)s", "%(title)s %(formats)s",
                                "C:%(title)s", "%(title)s:x", "clip"}) {
        // The template is changed in the parsed JSON and not in a row, so the result depends on
        // the reader alone. A bad template makes the whole document unreadable, unlike the bad
        // file names below.
        nlohmann::ordered_json changed = *parse_json_document(good);
        changed["rows"][0]["choices"]["name_template"] = hostile;
        EXPECT_FALSE(rows_from_document(QByteArray::fromStdString(changed.dump()))) << hostile;
    }
    // A template allows subfolders but not empty, "." or ".." parts, a leading slash or a trailing
    // one. Here the document itself is still read and only the row is missing.
    for (const char* outside :
         {"../Clip.mp4", "a//Clip.mp4", "a/./Clip.mp4", "/Clip.mp4", "a\\..\\Clip.mp4", "a/"}) {
        DownloadRow tried = named;
        tried.job.file_name = QString::fromUtf8(outside);
        QStringList left_out;
        const auto rows = rows_from_document(download_list_document({tried}), &left_out);
        ASSERT_TRUE(rows) << outside;
        EXPECT_TRUE(rows->empty()) << outside;
    }
}

// A row whose files would lie outside its folder is left out, and the rest of the list is read.
TEST(DownloadListFile, ARowThatReachesOutsideItsFolderIsLeftOut) {
    // Each case says whether the second row stays. An empty file name is fine, and so is
    // "a..b.mp4", where the dots are just part of a name. A folder given as a relative path is
    // refused even when the file name is good.
    const struct {
        const char* dest;
        const char* file_name;
        bool kept;
    } cases[] = {
        {"/home/user/Downloads", "Clip.mp4", true},
        {"/home/user/Downloads", "", true},
        {"/home/user/Downloads", "a..b.mp4", true},
        {"/home/user/Downloads", "../victim/Hostile subs.mp4", false},
        {"/home/user/Downloads", "sub/Clip.mp4", false},
        {"/home/user/Downloads", "..\\Clip.mp4", false},
        {"/home/user/Downloads", "C:Clip.mp4", false},
        {"/home/user/Downloads", "..", false},
        {"/home/user/Downloads", ".", false},
        {"../../x", "Clip.mp4", false},
        {"x", "Clip.mp4", false},
    };
    for (const auto& c : cases) {
        // Id 2 keeps this row apart from the first one; with equal ids the whole document would be
        // refused and nothing could be said about the folder.
        DownloadRow tried = row(u"Tried"_s, RowState::queued, 2);
        tried.job.dest = QString::fromUtf8(c.dest);
        tried.job.file_name = QString::fromUtf8(c.file_name);
        QStringList left_out;
        const std::optional<std::vector<DownloadRow>> rows = rows_from_document(
            download_list_document({row(u"A"_s, RowState::queued, 1), tried}), &left_out);
        ASSERT_TRUE(rows) << c.dest << " " << c.file_name;
        // The first row is good in every case, so a count of 1 means that just the tried row was
        // dropped.
        EXPECT_EQ(rows->size(), c.kept ? 2u : 1u) << c.dest << " " << c.file_name;
        EXPECT_EQ(left_out, c.kept ? QStringList{} : QStringList{u"Tried"_s}) << c.file_name;
    }
    // The loaded list is built by hand with no rows, no file set aside and one title left out,
    // which must give exactly one log line.
    EXPECT_EQ(
        load_log_lines({{}, {}, {u"Tried"_s}}, Language::ja),
        QStringList{u"[Download list] 一覧のファイルの「Tried」は保存先のフォルダかファイル名が"
                    u"正しくないため、読み込みませんでした。"_s});
}

TEST(DownloadListFile, ADamagedFileIsSetAsideAndTheSettingsAreLeftAlone) {
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QString path = dir.filePath(u"downloads.json"_s);
    // A fixed time makes the names of set-aside files predictable: 12:30:05 becomes 123005 at the
    // end of the name.
    const QDateTime now(QDate(2026, 12, 15), QTime(12, 30, 5));
    write_file(dir.filePath(u"settings.json"_s), "{\"language\": \"ja\"}");

    // A file that does not exist is an empty list and not a damaged one, so nothing is set aside.
    EXPECT_TRUE(load_download_list(path, now).rows.empty());
    EXPECT_TRUE(load_download_list(path, now).set_aside.isEmpty());

    // Both rounds use the same time. The second must take the name ending in -2, because the first
    // name is in use and that earlier file must not be overwritten.
    for (const QString& expected : {u"downloads.damaged-20261215-123005.json"_s,
                                    u"downloads.damaged-20261215-123005-2.json"_s}) {
        write_file(path, "{\"version\": 1, \"rows\": [");
        const LoadedDownloadList loaded = load_download_list(path, now);
        EXPECT_TRUE(loaded.rows.empty());
        EXPECT_EQ(loaded.set_aside, expected);
        // The damaged file is moved and not copied, which leaves the path free for a new list, and
        // its bytes are kept unchanged under the new name.
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(read_file(dir.filePath(expected)), "{\"version\": 1, \"rows\": [");
    }
    EXPECT_EQ(read_file(dir.filePath(u"settings.json"_s)), "{\"language\": \"ja\"}");
    const LoadedDownloadList set_aside{{}, u"downloads.damaged-20261215-123005.json"_s, {}};
    EXPECT_EQ(load_log_lines(set_aside, Language::en),
              QStringList{u"[Download list] The list file was damaged; it was set aside as "
                          u"downloads.damaged-20261215-123005.json and the list starts empty."_s});
    EXPECT_EQ(load_log_lines(set_aside, Language::ja),
              QStringList{
                  u"[Download list] ダウンロード一覧のファイルが壊れていたため、"
                  u"downloads.damaged-20261215-123005.jsonとして退避し、空の一覧から始めます。"_s});

    // After two damaged files the same path must load normally again. A failed row is used because
    // it is kept and its state is not changed by reading.
    const DownloadRow kept = row(u"A"_s, RowState::failed);
    write_file(path, download_list_document({kept}));
    const LoadedDownloadList loaded = load_download_list(path, now);
    EXPECT_TRUE(loaded.set_aside.isEmpty());
    EXPECT_EQ(described(loaded.rows), described({kept}));
}

// Each change reaches the file without anyone asking; the file read back is the list.
TEST(DownloadListStore, WritesTheFileAfterEveryChange) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(u"downloads.json"_s);
    DownloadListModel model{SharedLanguage(Language::en)};
    // Declared after the model, so the store is destroyed before the model it was given.
    DownloadListStore store(model, path);
    // Reads the file anew at each call. An unreadable document gives the line "damaged", so it can
    // never pass for an empty list.
    const auto file_rows = [&path] {
        const std::optional<std::vector<DownloadRow>> rows = rows_from_document(read_file(path));
        return rows ? described(*rows) : QStringList{u"damaged"_s};
    };
    // The write may come some time after the change, so this keeps the event loop running and
    // checks again, for at most 5 seconds, returning as soon as the file matches.
    const auto file_shows = [&](const std::vector<DownloadRow>& rows) {
        return QTest::qWaitFor([&] { return file_rows() == described(rows); }, 5000);
    };

    // The rows go in with id 0, which the reader refuses, so the file can only match if the model
    // gives them ids of its own. The returned ids are used from here on.
    const quint64 a = model.add_row(row(u"A"_s, RowState::queued, 0));
    const quint64 b = model.add_row(row(u"B"_s, RowState::queued, 0));
    EXPECT_TRUE(file_shows(model.rows())) << file_rows().join(u'\n').toStdString();
    model.set_state(a, RowState::failed, u"Gone."_s);
    EXPECT_TRUE(file_shows(model.rows())) << file_rows().join(u'\n').toStdString();
    // No row gains or loses anything here; the comparison includes the order, so the move alone
    // must cause a write.
    model.move(b, -1);
    EXPECT_TRUE(file_shows(model.rows())) << file_rows().join(u'\n').toStdString();
    model.set_state(b, RowState::saved);
    model.set_state(a, RowState::cancelled);
    // Flushing brings the file up to date before it returns, so the next line reads it without
    // waiting. Of the two rows only the cancelled one is in the file, as saved rows are not kept.
    store.flush();
    EXPECT_EQ(file_rows(), described({*model.find(a)}));
    model.remove(a);
    store.flush();
    // The saved row is still in the model, but the file must now be a valid document without rows;
    // a damaged or missing one would give a line of text here.
    EXPECT_EQ(file_rows(), QStringList());
}
