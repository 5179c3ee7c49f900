// The engine's video information document as the analysis reads it: decoded like the engine's
// output, parsed, ranked into the format catalogue, and turned into the rows of the list.

#include <set>
#include <stdexcept>
#include <tuple>

#include "analysis/duration_text.h"
#include "analysis/format_catalogue.h"
#include "analysis/format_rows.h"
#include "download/file_name.h"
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
        fuzz_check(format_row_texts(item, QStringLiteral("Unknown")).size() == 6,
                   "six column texts");
    }
    const std::optional<std::size_t> preferred = preferred_row(catalogue);
    fuzz_check(preferred.has_value() == !catalogue.empty() &&
                   (!preferred || *preferred < catalogue.size()),
               "the preferred row is a row");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string output = to_utf8(decode_output(fuzz_bytes(data, size)));
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(output);
    } catch (const nlohmann::ordered_json::exception&) {
        // Not JSON, or a number beyond a double: the analysis reports the library's message.
        return 0;
    }
    if (!document.is_object())
        return 0;
    try {
        check_catalogue(prepare_formats(document, QStringLiteral("Unknown")));
    } catch (const std::runtime_error&) {
        // A file size that is no whole number: the analysis reports it as its error.
    }
    const auto duration = document.find("duration");
    duration_text(duration == document.end() ? nullptr : &*duration);
    if (const auto title = document.find("title"); title != document.end())
        sanitize_windows_filename(json_text(*title));
    return 0;
}
