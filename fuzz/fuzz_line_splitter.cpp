// The engine's output as it arrives in chunks of any size, split into lines.

#include "engine/line_splitter.h"
#include "fuzz_check.h"

namespace {

struct Split {
    QStringList lines;
    std::optional<QString> last;
};

// The first byte chooses the chunk sizes, 1 to 8 bytes, for the rest.
Split split_in_chunks(QByteArrayView output, std::uint8_t seed) {
    LineSplitter splitter;
    Split split;
    unsigned state = seed;
    qsizetype at = 0;
    while (at < output.size()) {
        state = state * 1103515245U + 12345U;
        const qsizetype length = std::min<qsizetype>(1 + (state >> 16) % 8, output.size() - at);
        split.lines += splitter.feed(output.sliced(at, length));
        at += length;
    }
    split.last = splitter.finish();
    return split;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray output = fuzz_bytes(data + 1, size - 1);

    LineSplitter whole;
    const QStringList lines = whole.feed(output);
    const std::optional<QString> last = whole.finish();
    fuzz_check(!whole.finish().has_value(), "finish leaves nothing behind");

    const Split chunked = split_in_chunks(output, data[0]);
    fuzz_check(chunked.lines == lines && chunked.last == last,
               "the chunk boundaries do not change the lines");

    QString joined;
    for (const QString& line : lines) {
        fuzz_check(!line.contains(u'\n') && !line.contains(u'\r'), "a line holds no line break");
        joined += line + u'\n';
    }
    if (last)
        fuzz_check(!last->isEmpty(), "an unfinished last line is never empty");
    joined += last.value_or(QString());
    fuzz_check(joined == decode_output(output), "lines and the whole output decode alike");
    return 0;
}
