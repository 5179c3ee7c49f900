#include "download/format_choice_arguments.h"

#include <algorithm>

#include "i18n/text_pair.h"

namespace {

constexpr TextPair TO_WEBM{
    "[形式] WebM に入らない映像・音声は VP9・Opus に変換します（時間がかかります）",
    "[Format] Streams WebM cannot hold are converted to VP9 and Opus (this takes longer)"};
constexpr TextPair TO_SOUND{"[形式] %1 で保存します（ほかの形式の音声は変換します）",
                            "[Format] Saved as %1: sound in another format is converted"};

// What MP3, Opus and AAC all take; a number from a file beyond it would fail the conversion.
constexpr int LOWEST_KBPS = 32;
constexpr int HIGHEST_KBPS = 320;

bool has_bit_rate(AudioFormat format) {
    return format == AudioFormat::m4a || format == AudioFormat::mp3 || format == AudioFormat::opus;
}

int bit_rate(const SaveChoices& choices) {
    return std::clamp(choices.audio_kbps, LOWEST_KBPS, HIGHEST_KBPS);
}

} // namespace

QStringList format_arguments(bool audio_only, const SaveChoices& choices) {
    if (audio_only) {
        QStringList arguments{QStringLiteral("--extract-audio"), QStringLiteral("--audio-format"),
                              audio_format_word(choices.audio)};
        // A fixed rate: ffmpeg's own AAC encoder does poorly in its variable-rate mode.
        if (has_bit_rate(choices.audio))
            arguments << QStringLiteral("--audio-quality")
                      << QString::number(bit_rate(choices)) + u'K';
        return arguments;
    }
    const QString container = container_word(choices.container);
    if (choices.container == VideoContainer::webm)
        // Merged into WebM when the streams fit, else into MKV, which the conversion then turns
        // into WebM; remuxing alone would fail on streams WebM cannot hold.
        return {QStringLiteral("--merge-output-format"), QStringLiteral("webm/mkv"),
                QStringLiteral("--recode-video"), container};
    return {QStringLiteral("--merge-output-format"), container, QStringLiteral("--remux-video"),
            container};
}

QString saved_extension(bool audio_only, const SaveChoices& choices) {
    return audio_only ? audio_format_word(choices.audio) : container_word(choices.container);
}

bool takes_cover(bool audio_only, const SaveChoices& choices) {
    if (!audio_only)
        return choices.container != VideoContainer::webm;
    return choices.audio == AudioFormat::m4a || choices.audio == AudioFormat::mp3;
}

QString conversion_log_line(bool audio_only, const SaveChoices& choices, Language language) {
    if (!audio_only)
        return choices.container == VideoContainer::webm ? in_language(language, TO_WEBM)
                                                         : QString();
    if (choices.audio == AudioFormat::m4a)
        return {};
    QString format = audio_format_word(choices.audio).toUpper();
    if (has_bit_rate(choices.audio))
        format += QStringLiteral(" (%1 kbit/s)").arg(bit_rate(choices));
    return in_language(language, TO_SOUND).arg(format);
}
