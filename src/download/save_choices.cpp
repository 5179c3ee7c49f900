#include "download/save_choices.h"

#include <array>
#include <utility>

namespace {

// Each value beside its word, in the order the enum declares them.
template <typename Value, std::size_t N>
using WordTable = std::array<std::pair<Value, const char*>, N>;

constexpr WordTable<VideoContainer, 3> CONTAINER_WORDS{{
    {VideoContainer::mp4, "mp4"},
    {VideoContainer::mkv, "mkv"},
    {VideoContainer::webm, "webm"},
}};
constexpr WordTable<AudioFormat, 5> AUDIO_FORMAT_WORDS{{
    {AudioFormat::m4a, "m4a"},
    {AudioFormat::mp3, "mp3"},
    {AudioFormat::opus, "opus"},
    {AudioFormat::flac, "flac"},
    {AudioFormat::wav, "wav"},
}};
constexpr WordTable<ChapterWay, 3> CHAPTER_WAY_WORDS{{
    {ChapterWay::none, "none"},
    {ChapterWay::keep, "keep"},
    {ChapterWay::split, "split"},
}};
constexpr WordTable<SponsorWay, 3> SPONSOR_WAY_WORDS{{
    {SponsorWay::off, "off"},
    {SponsorWay::remove, "remove"},
    {SponsorWay::mark, "mark"},
}};

template <typename Value, std::size_t N>
QString word_of(const WordTable<Value, N>& table, Value value) {
    for (const auto& [each, word] : table)
        if (each == value)
            return QString::fromLatin1(word);
    return QString::fromLatin1(table.front().second);
}

template <typename Value, std::size_t N>
std::optional<Value> value_of(const WordTable<Value, N>& table, const QString& word) {
    for (const auto& [value, each] : table)
        if (word == QLatin1StringView(each))
            return value;
    return std::nullopt;
}

} // namespace

QString container_word(VideoContainer container) {
    return word_of(CONTAINER_WORDS, container);
}

std::optional<VideoContainer> container_from_word(const QString& word) {
    return value_of(CONTAINER_WORDS, word);
}

QString audio_format_word(AudioFormat format) {
    return word_of(AUDIO_FORMAT_WORDS, format);
}

std::optional<AudioFormat> audio_format_from_word(const QString& word) {
    return value_of(AUDIO_FORMAT_WORDS, word);
}

QString chapter_way_word(ChapterWay way) {
    return word_of(CHAPTER_WAY_WORDS, way);
}

std::optional<ChapterWay> chapter_way_from_word(const QString& word) {
    return value_of(CHAPTER_WAY_WORDS, word);
}

QString sponsor_way_word(SponsorWay way) {
    return word_of(SPONSOR_WAY_WORDS, way);
}

std::optional<SponsorWay> sponsor_way_from_word(const QString& word) {
    return value_of(SPONSOR_WAY_WORDS, word);
}
