// One line of the engine's output during a download: the percentage, the phase and the text
// that goes to the log and the status line.

#include <cmath>

#include "download/progress_line.h"
#include "fuzz_check.h"
#include "i18n/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString line = QString::fromUtf8(fuzz_bytes(data, size));

    const QString trimmed = without_trailing_space(line);
    fuzz_check(line.startsWith(trimmed), "trimming keeps the start");
    fuzz_check(trimmed.isEmpty() || !trimmed.back().isSpace(), "no white space at the end");
    for (qsizetype i = trimmed.size(); i < line.size(); ++i)
        fuzz_check(line[i].isSpace(), "only white space is cut");

    if (const std::optional<double> percent = progress_percent(trimmed)) {
        fuzz_check(trimmed.contains(u"[download]") && trimmed.contains(u'%'),
                   "a percentage comes from a download line with a per cent sign");
        fuzz_check(*percent >= 0.0 && !std::isnan(*percent), "a percentage is a number >= 0");
        fuzz_check(!one_decimal(*percent).isEmpty(), "the status line shows the percentage");
    }
    const std::optional<QString> phase = phase_key(trimmed);
    if (phase)
        fuzz_check(*phase == u"merging" || *phase == u"embedding" || *phase == u"remux",
                   "a phase is one of the catalogue's keys");
    const std::optional<QString> audio_phase = audio_phase_key(trimmed);
    fuzz_check(phase ? audio_phase == phase : !audio_phase || *audio_phase == u"extracting",
               "a run of the sound alone adds only the audio extraction, after the others");
    return 0;
}
