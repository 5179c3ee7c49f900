// The engine's video information document as the analysis reads it: parsed by its own reader,
// ranked into the format catalogue, followed by the audio rows, and turned into the rows of the
// list; and, with the name
// line the engine prints before it, the file name the overwrite question asks about; or, for a
// list, its videos with their file names; and the subtitle languages it offers.

#include <set>
#include <stdexcept>
#include <tuple>

#include "analysis/analysis_worker.h"
#include "analysis/duration_text.h"
#include "analysis/format_catalogue.h"
#include "analysis/format_rows.h"
#include "analysis/playlist_listing.h"
#include "analysis/subtitle_offers.h"
#include "engine/file_name.h"
#include "engine/line_splitter.h"
#include "fuzz_check.h"
#include "persistence/json_document.h"

namespace {

auto rank(const FormatItem& item) {
    return std::make_tuple(item.height, item.fps, item.codec == u"VP9", item.tbr);
}

void check_catalogue(const std::vector<FormatItem>& catalogue) {
    std::set<std::tuple<qint64, qint64, QString, QString, QString>> keys;
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const FormatItem& item = catalogue[i];
        fuzz_check(!item.vcodec.isEmpty() && item.vcodec != u"none", "only video streams");
        fuzz_check(!item.codec.isEmpty() && !item.dynamic_range.isEmpty(),
                   "codec and dynamic range are never empty");
        fuzz_check(
            keys.emplace(item.height, item.fps, item.codec, item.dynamic_range, item.ext).second,
            "one row per group key");
        if (i > 0)
            fuzz_check(!(rank(catalogue[i - 1]) < rank(item)), "rows are in ranking order");
        fuzz_check(format_row_texts(item, QStringLiteral("Unknown"), QStringLiteral("Audio only"))
                           .size() == 6,
                   "six column texts");
    }
    const std::optional<std::size_t> preferred = preferred_row(catalogue);
    fuzz_check(preferred.has_value() == !catalogue.empty() &&
                   (!preferred || *preferred < catalogue.size()),
               "the preferred row is a row");
}

// The list: the catalogue as it is, then audio rows alone, best first.
void check_format_list(const std::vector<FormatItem>& catalogue,
                       const std::vector<FormatItem>& list) {
    fuzz_check(list.size() >= catalogue.size(), "the list holds the catalogue");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const FormatItem& row = list[i];
        if (i < catalogue.size()) {
            fuzz_check(!row.audio_only && row.format_id == catalogue[i].format_id &&
                           row.size == catalogue[i].size,
                       "the catalogue's rows come first, unchanged");
            continue;
        }
        fuzz_check(row.audio_only && row.height == 0 && !row.width, "then audio rows alone");
        fuzz_check(!row.codec.isEmpty(), "an audio row names its codec or the fallback");
        if (i > catalogue.size())
            fuzz_check(!(std::tie(list[i - 1].tbr, list[i - 1].size) < std::tie(row.tbr, row.size)),
                       "audio rows are in ranking order");
        fuzz_check(format_row_texts(row, QStringLiteral("Unknown"),
                                    QStringLiteral("Audio only"))[0] == u"Audio only",
                   "an audio row says so");
    }
    const AnalysisSummary summary = analysis_summary(list);
    fuzz_check(summary.count == (catalogue.empty() ? list.size() : catalogue.size()),
               "the status counts the video rows, or the audio rows when there are none");
    const std::optional<std::size_t> preferred = preferred_row(list);
    fuzz_check(catalogue.empty()
                   ? preferred == (list.empty() ? std::nullopt : std::optional<std::size_t>(0))
                   : preferred == preferred_row(catalogue),
               "the selection is the catalogue's, else the best audio row");
}

// The library's own parse of the decoded output, readied as every reader readies it (nothing
// beyond the depth limit, lone surrogates as U+FFFD), which the analysis's reader must match
// in result and in failure. `too_deep` tells the output beyond the limit.
std::optional<nlohmann::ordered_json> reference_parse(const QByteArray& output, bool& too_deep,
                                                      std::string& failure) {
    std::string text = to_utf8(decode_output(output));
    too_deep = !ready_json_text(text);
    if (too_deep)
        return std::nullopt;
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::ordered_json::exception& error) {
        failure = error.what();
        return std::nullopt;
    }
}

// The name comes from the engine: whatever it holds, the predicted file must stay a plain
// name inside the destination folder.
void check_predicted_name(const QByteArray& output) {
    nlohmann::ordered_json document;
    try {
        document = read_analysis_answer(output);
    } catch (const nlohmann::ordered_json::exception&) {
        return;
    } catch (const JsonTooDeep&) {
        return;
    }
    if (!document.is_object())
        return;
    for (const QString& extension : {QStringLiteral("mp4"), QStringLiteral("m4a")})
        for (const int budget : {MINIMUM_FILE_STEM_BUDGET, 180}) {
            const QString name = expected_file_name(document, extension, budget);
            fuzz_check(name.endsWith(u'.' + extension) && name.size() > 4, "a named file");
            fuzz_check(!name.contains(u'/') && !name.contains(u'\\'), "no folder in the file name");
            fuzz_check(name.toUtf8().size() <= budget + 4, "a name that fits its budget");
        }
}

// A list's videos come from the engine too: each predicted file name stays a plain name.
void check_listing(const QByteArray& output) {
    AnalysisAnswer answer;
    try {
        answer = split_analysis_answer(output);
    } catch (const nlohmann::ordered_json::exception&) {
        return;
    } catch (const JsonTooDeep&) {
        return;
    }
    if (!answer.document.is_object() || !is_playlist(answer.document))
        return;
    const auto listed = answer.document.find("entries");
    const std::size_t places =
        listed != answer.document.end() && listed->is_array() ? listed->size() : 0;
    const std::vector<PlaylistEntry> entries = take_playlist_entries(answer.document, answer.names);
    fuzz_check(entries.size() <= places, "no more videos than places in the list");
    fuzz_check(!answer.document.contains("entries"), "the entries are taken out");
    for (const PlaylistEntry& entry : entries) {
        fuzz_check(!entry.file_stem.contains(u'/') && !entry.file_stem.contains(u'\\'),
                   "no folder in a video's file name");
        fuzz_check(entry.file_stem.isEmpty() == entry.title.isEmpty(),
                   "a video with a title has a file name, one without has none");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray output = fuzz_bytes(data, size);
    check_predicted_name(output);
    check_listing(output);
    bool too_deep = false;
    std::string expected_failure;
    const std::optional<nlohmann::ordered_json> expected =
        reference_parse(output, too_deep, expected_failure);
    nlohmann::ordered_json document;
    try {
        document = parse_engine_answer(output);
    } catch (const nlohmann::ordered_json::exception& error) {
        // Not JSON, or a number beyond a double: the analysis reports the library's message.
        fuzz_check(!too_deep && !expected && expected_failure == error.what(),
                   "the reader fails where the library fails, with its message");
        return 0;
    } catch (const JsonTooDeep&) {
        fuzz_check(too_deep, "only an answer beyond the depth limit is too deep");
        return 0;
    }
    fuzz_check(expected && expected->dump() == document.dump(),
               "the reader gives the library's document");
    if (!document.is_object())
        return 0;
    try {
        const std::vector<FormatItem> catalogue =
            prepare_formats(document, QStringLiteral("Unknown"));
        check_catalogue(catalogue);
        check_format_list(catalogue, prepare_format_list(document, QStringLiteral("Unknown")));
    } catch (const std::runtime_error&) {
        // A file size that is no whole number: the analysis reports it as its error.
    }
    // A language offered is handed to the engine: nothing in it may read as an option or more.
    for (const Language language : {Language::en, Language::ja})
        for (const SubtitleOffer& offer : subtitle_offers(document, language)) {
            fuzz_check(is_plain_language_code(offer.code) && !offer.code.startsWith(u'-') &&
                           !offer.code.contains(u',') && offer.code != u"all",
                       "only plain language codes are offered");
            fuzz_check(language_display_name(offer.code, language).contains(offer.code),
                       "a language's name shows its code");
        }
    const auto duration = document.find("duration");
    duration_text(duration == document.end() ? nullptr : &*duration);
    if (const auto title = document.find("title"); title != document.end())
        sanitize_windows_filename(json_text(*title));
    return 0;
}
