/*
 * Holds the rules that decide whether a part, a category or a bit rate is acceptable, and the
 * texts that describe choices to the user. A typed part goes through typed_part, which parses both
 * fields and hands the times to clip_problem; an empty problem text is the sign of success.
 * choices_summary compares choices with a default-made SaveChoices and names only the differences,
 * asking saves_part whether the chapter and SponsorBlock choices still count.
 */
#include "download/save_choices_rules.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "download/clip_time.h"
#include "download/name_template.h"
#include "download/section_arguments.h"
#include "i18n/text_pair.h"

namespace {

// Looked up by the index of the word in SPONSOR_CATEGORIES, so the entries must follow that order.
// The type ties only the size: swapping two entries still compiles and gives the wrong names.
constexpr std::array<TextPair, SPONSOR_CATEGORIES.size()> CATEGORY_NAMES{{
    {"スポンサー", "Sponsor"},
    {"自己宣伝", "Self-promotion"},
    {"チャンネル登録などの呼びかけ", "Interaction reminder"},
    {"イントロ", "Intro"},
    {"エンディング", "Outro"},
    {"予告・振り返り", "Preview or recap"},
    {"本題と関係のない部分", "Filler"},
    {"音楽以外の部分", "Non-music section"},
}};

constexpr TextPair END_NOT_AFTER_START{"終了は開始より後の時刻にしてください。",
                                       "The end must come after the start."};
constexpr TextPair START_PAST_LENGTH{"開始（%1）が動画の長さ（%2）を超えています。",
                                     "The start (%1) is not within the video, which lasts %2."};
constexpr TextPair END_PAST_LENGTH{"終了（%1）が動画の長さ（%2）を超えています。",
                                   "The end (%1) is past the end of the video, which lasts %2."};

constexpr TextPair NOT_A_TIME{
    "「%1」は時刻として読めません。h:mm:ss、m:ss または秒数で入力してください。",
    "“%1” is not a time: write it as h:mm:ss, m:ss or a number of seconds."};

constexpr TextPair PART{"範囲 %1–%2", "Part %1–%2"};
constexpr TextPair KEEP_CHAPTERS{"チャプター付き", "Chapters"};
constexpr TextPair SPLIT_CHAPTERS{"チャプターごと", "One file per chapter"};
constexpr TextPair SPONSORS_REMOVED{"SponsorBlock 除去", "SponsorBlock: remove"};
constexpr TextPair SPONSORS_MARKED{"SponsorBlock 印", "SponsorBlock: mark"};
constexpr TextPair SOUND{"音声 %1", "Sound %1"};
constexpr TextPair NAME{"名前 %1", "Name %1"};

// Gives SPONSOR_CATEGORIES.size() for an unknown word, so callers must compare the index with the
// size before using it. The match is exact, upper and lower case included.
std::size_t category_index(const QString& word) {
    return static_cast<std::size_t>(
        std::find_if(SPONSOR_CATEGORIES.begin(), SPONSOR_CATEGORIES.end(),
                     [&word](const char* each) { return word == QLatin1StringView(each); }) -
        SPONSOR_CATEGORIES.begin());
}

} // namespace

bool is_sponsor_category(const QString& word) {
    return category_index(word) < SPONSOR_CATEGORIES.size();
}

// An unknown word comes back unchanged, so there is still something to show.
QString sponsor_category_name(const QString& word, Language language) {
    const std::size_t index = category_index(word);
    return index < CATEGORY_NAMES.size() ? in_language(language, CATEGORY_NAMES[index]) : word;
}

bool is_audio_bit_rate(int kbps) {
    return std::find(AUDIO_BIT_RATES.begin(), AUDIO_BIT_RATES.end(), kbps) != AUDIO_BIT_RATES.end();
}

bool has_bit_rate(AudioFormat format) {
    return format != AudioFormat::flac && format != AudioFormat::wav;
}

// WebM is spelled out because upper-casing its word would lose the mixed case.
QString container_name(VideoContainer container) {
    return container == VideoContainer::webm ? QStringLiteral("WebM")
                                             : container_word(container).toUpper();
}

QString audio_format_name(AudioFormat format) {
    return format == AudioFormat::opus ? QStringLiteral("Opus")
                                       : audio_format_word(format).toUpper();
}

std::optional<double> video_duration(const nlohmann::ordered_json& info) {
    const auto duration = info.find("duration");
    // A document that is not an object also ends here, as find then gives end().
    if (duration == info.end() || !duration->is_number())
        return std::nullopt;
    const auto seconds = duration->get<double>();
    // A length of 0 counts as not known. Kept as a length, it would make clip_problem refuse any
    // start, even 0.
    if (!std::isfinite(seconds) || seconds <= 0.0)
        return std::nullopt;
    return seconds;
}

QString clip_problem(std::optional<double> start, std::optional<double> end,
                     std::optional<double> duration, Language language) {
    // The order is checked first, as it needs no length and must hold even when the length is not
    // known.
    if (start && end && *end <= *start)
        return in_language(language, END_NOT_AFTER_START);
    if (!duration)
        return {};
    // The two bounds differ: in a video of 60 seconds a start of 60 is refused, since nothing is
    // left to save, while an end of 60 is accepted as the video's very end.
    if (start && *start >= *duration)
        return in_language(language, START_PAST_LENGTH)
            .arg(clip_time_text(*start), clip_time_text(*duration));
    if (end && *end > *duration)
        return in_language(language, END_PAST_LENGTH)
            .arg(clip_time_text(*end), clip_time_text(*duration));
    return {};
}

TypedPart typed_part(const QString& start, const QString& end, std::optional<double> duration,
                     Language language) {
    TypedPart part;
    // The start is read first, so when both texts are unreadable the problem names the start.
    // `time` points into `part`, which is how the loop fills it.
    for (auto [text, time] : {std::pair{&start, &part.start}, std::pair{&end, &part.end}}) {
        // A blank field leaves its time empty, meaning that side of the part is open; it is not an
        // error.
        if (text->trimmed().isEmpty())
            continue;
        *time = parse_clip_time(*text);
        if (!*time) {
            // Returns at once with the times read so far, so a caller has to look at `problem`
            // before using them.
            part.problem = in_language(language, NOT_A_TIME).arg(text->trimmed());
            return part;
        }
    }
    part.problem = clip_problem(part.start, part.end, duration, language);
    return part;
}

// Takes its own copy, so the caller's choices keep their part.
SaveChoices without_clip(SaveChoices choices) {
    choices.clip_start.reset();
    choices.clip_end.reset();
    return choices;
}

QString choices_summary(const SaveChoices& choices, Language language) {
    const SaveChoices defaults;
    QStringList parts;
    // An open side is left blank: with only an end at 3 seconds the text reads "Part –0:03".
    if (choices.clip_start || choices.clip_end)
        parts << in_language(language, PART)
                     .arg(choices.clip_start ? clip_time_text(*choices.clip_start) : QString(),
                          choices.clip_end ? clip_time_text(*choices.clip_end) : QString());
    // A part is saved without them (see saves_part).
    const bool whole = !saves_part(choices);
    // saves_part is asked instead of the two fields because a start of 0 with no end is still the
    // whole video, for which chapter_arguments keeps the chapter choice.
    if (whole && choices.chapters != ChapterWay::none)
        parts << in_language(language,
                             choices.chapters == ChapterWay::keep ? KEEP_CHAPTERS : SPLIT_CHAPTERS);
    if (whole && choices.sponsor != SponsorWay::off)
        parts << in_language(language, choices.sponsor == SponsorWay::remove ? SPONSORS_REMOVED
                                                                             : SPONSORS_MARKED);
    if (choices.container != defaults.container)
        parts << container_name(choices.container);
    // A changed bit rate alone is enough to show the sound. For FLAC and WAV the rate is left out
    // of the text, even when it is what differs.
    if (choices.audio != defaults.audio || choices.audio_kbps != defaults.audio_kbps) {
        QString sound = audio_format_name(choices.audio);
        if (has_bit_rate(choices.audio))
            sound += QStringLiteral(" %1k").arg(choices.audio_kbps);
        parts << in_language(language, SOUND).arg(sound);
    }
    // The template brings its own percent signs; as the last text put in, it is not searched for
    // place markers again.
    if (!is_default_name_template(choices.name_template))
        parts << in_language(language, NAME).arg(choices.name_template);
    // With no parts this gives an empty text, which leaves the panel's label blank.
    return parts.join(QStringLiteral(" · "));
}
