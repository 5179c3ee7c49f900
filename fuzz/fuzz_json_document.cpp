// The JSON readers that every outside document goes through, on the input as it is and on
// nesting that the input describes: how deep (up to far beyond the limit), which container at
// each level, and what lies innermost. Whatever the input, nothing crashes or exhausts the
// stack, a document beyond the depth limit gives nothing on every path, and one within it is
// the JSON library's own, every text in it valid UTF-8.

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "persistence/json_document.h"

namespace {

using Json = nlohmann::ordered_json;

// The depth of the deepest array or object in `value`, walked without recursion.
int depth_of(const Json& value) {
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [current, depth] = pending.back();
        pending.pop_back();
        if (!current->is_structured())
            continue;
        deepest = std::max(deepest, depth + 1);
        for (const Json& item : *current)
            pending.emplace_back(&item, depth + 1);
    }
    return deepest;
}

// Every text of `value` is valid UTF-8: the library's strict dump would throw otherwise.
bool texts_are_utf8(const Json& value) {
    try {
        static_cast<void>(value.dump());
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// The library's reading of readied `text`, or the text of its error.
std::optional<Json> library_parse(const std::string& text, std::string& failure) {
    try {
        return Json::parse(text);
    } catch (const Json::exception& error) {
        failure = error.what();
        return std::nullopt;
    }
}

// Every reader of `text`, which `fits` says is within the limit or not.
void check_readers(const std::string& text, bool fits) {
    std::string readied = text;
    fuzz_check(ready_json_text(readied) == fits, "readying counts the nesting as described");
    fuzz_check(readied.size() == text.size(), "readying keeps the length");

    const QByteArray bytes = QByteArray::fromStdString(text);
    const std::optional<Json> document = parse_json_document(bytes);
    fuzz_check(fits || !document, "a file beyond the limit gives nothing");
    fuzz_check(parse_edited_json_document(bytes).has_value() == document.has_value() ||
                   bytes.startsWith("\xEF\xBB\xBF"),
               "only a byte-order mark tells an edited file from the others");

    std::string expected_failure;
    const std::optional<Json> expected =
        fits ? library_parse(readied, expected_failure) : std::nullopt;
    try {
        const Json parsed = parse_json_text(text);
        fuzz_check(fits && expected && parsed == *expected && parsed.dump() == expected->dump(),
                   "within the limit the text reads as the library reads it readied");
        fuzz_check(depth_of(parsed) <= JSON_DEPTH_LIMIT, "no value nests beyond the limit");
        fuzz_check(texts_are_utf8(parsed), "every text read is valid UTF-8");
    } catch (const JsonTooDeep&) {
        fuzz_check(!fits, "only a text beyond the limit is too deep");
    } catch (const Json::exception& error) {
        fuzz_check(fits && !expected && expected_failure == error.what(),
                   "the text fails where the library fails, with its message");
    }
    if (document) {
        fuzz_check(expected && *document == *expected, "the file reads as the text does");
        fuzz_check(texts_are_utf8(*document), "every text of a file is valid UTF-8");
    }
}

struct Nesting {
    std::string text;
    int depth = 0;
};

// Nesting that the input describes: its first two bytes the depth, up to 511 levels or,
// for the largest, a hundred thousand; each of the next sixteen, in turn, an array or an
// object at each level; the one after, what lies innermost: a text with a lone surrogate, an
// empty array (one level more) or a number beyond 64 bits.
Nesting described_nesting(const QByteArray& input) {
    const auto byte = [&input](qsizetype at) {
        return at < input.size() ? static_cast<unsigned char>(input[at]) : 0U;
    };
    int levels = static_cast<int>((byte(0) << 8 | byte(1)) % 512);
    if (levels == 511)
        levels = 100000;
    const QByteArray shape = input.mid(2, 16);
    Nesting nesting;
    std::string close;
    for (int level = 0; level < levels; ++level) {
        const bool object = !shape.isEmpty() && (shape[level % shape.size()] & 1) != 0;
        nesting.text += object ? "{\"k\": " : "[";
        close += object ? '}' : ']';
    }
    nesting.depth = levels;
    switch (byte(18) % 3) {
    case 0:
        nesting.text += "\"cut \\ud83d\"";
        break;
    case 1:
        nesting.text += "[]";
        ++nesting.depth;
        break;
    default:
        nesting.text += "18446744073709551616";
    }
    nesting.text.append(close.rbegin(), close.rend());
    return nesting;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input = fuzz_bytes(data, size);
    const std::string text = input.toStdString();
    std::string readied = text;
    check_readers(text, ready_json_text(readied));

    const Nesting nesting = described_nesting(input);
    check_readers(nesting.text, nesting.depth <= JSON_DEPTH_LIMIT);
    return 0;
}
