#pragma once

#include <array>
#include <optional>

#include <QString>
#include <QStringList>

// What a download saves beyond its format: a part of the video, its chapters, its sponsor
// segments, and the file's format. Left at their defaults they change nothing, so that the
// download's command line is the one it has always been.

// A video's file: MP4 unless chosen otherwise.
enum class VideoContainer { mp4, mkv, webm };

// The sound alone: M4A unless chosen otherwise.
enum class AudioFormat { m4a, mp3, opus, flac, wav };

// The video's chapters: left out, kept in the file, or one file for each.
enum class ChapterWay { none, keep, split };

// SponsorBlock's segments of the ticked categories: left alone, cut out, or marked as
// chapters.
enum class SponsorWay { off, remove, mark };

// The SponsorBlock categories the app offers, by SponsorBlock's own names, in the order the
// choices show them and the engine is given them.
inline constexpr std::array<const char*, 8> SPONSOR_CATEGORIES{
    "sponsor", "selfpromo", "interaction", "intro", "outro", "preview", "filler", "music_offtopic"};

struct SaveChoices {
    // A part of the video, in seconds from its start; either end may be open.
    std::optional<double> clip_start;
    std::optional<double> clip_end;
    ChapterWay chapters = ChapterWay::none;
    SponsorWay sponsor = SponsorWay::off;
    // SponsorBlock's own category names, such as "sponsor" and "selfpromo".
    QStringList sponsor_categories;
    VideoContainer container = VideoContainer::mp4;
    AudioFormat audio = AudioFormat::m4a;
    // The sound's bit rate in kbit/s, for the formats that have one.
    int audio_kbps = 192;
    // The file's name template (see check_name_template); empty names it after the title.
    QString name_template;

    bool operator==(const SaveChoices&) const = default;
};

// The words settings.json and the list file store, such as "mkv" and "split".
QString container_word(VideoContainer container);
std::optional<VideoContainer> container_from_word(const QString& word);
QString audio_format_word(AudioFormat format);
std::optional<AudioFormat> audio_format_from_word(const QString& word);
QString chapter_way_word(ChapterWay way);
std::optional<ChapterWay> chapter_way_from_word(const QString& word);
QString sponsor_way_word(SponsorWay way);
std::optional<SponsorWay> sponsor_way_from_word(const QString& word);
