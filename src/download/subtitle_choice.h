#pragma once

#include <optional>

#include <QString>

// Which of a video's subtitles a download asks the engine for: the creator's, the generated
// ones, or either (the creator's when a video has both), as a list's videos do.
enum class SubtitleSource { creator, automatic, any };

// "In the video" (an MP4 text track) or "as a file" (an .srt beside the video).
enum class SubtitleWay { embed, file };

// The words settings.json and the list file store, such as "any" and "embed".
QString source_word(SubtitleSource source);
std::optional<SubtitleSource> source_from_word(const QString& word);
QString way_word(SubtitleWay way);
std::optional<SubtitleWay> way_from_word(const QString& word);

// Whether settings.json may keep `code` as the preferred subtitle language: empty for none, or
// a plain language code. One the engine could take for more than one language, or for an
// option, is no preference.
bool is_subtitle_preference(const QString& code);

// The subtitles one download saves; none when `language` is empty.
struct SubtitleChoice {
    QString language;
    SubtitleSource source = SubtitleSource::any;
    SubtitleWay way = SubtitleWay::embed;

    bool wanted() const { return !language.isEmpty(); }
    bool operator==(const SubtitleChoice&) const = default;
};
