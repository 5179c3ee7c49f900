#include "download/section_arguments.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/file_name.h"

namespace {

// Far beyond any video; it keeps a time's text short and plain.
constexpr double LONGEST_TIME_SECONDS = 1e9;

// A time to the millisecond, as the part's text gives it; nothing for one that is no time.
std::optional<double> part_time(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= LONGEST_TIME_SECONDS)
        return std::nullopt;
    return std::round(seconds * 1000) / 1000;
}

// Seconds as the engine reads them, without an exponent or trailing zeros: "80", "1.5".
QString time_text(double seconds) {
    QString text = QString::number(seconds, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// A chapter's title is cut to this many bytes of UTF-8 before the engine makes it safe, which
// may make each byte three (":" becomes "："), so that the whole name stays within the room a
// video's file has.
constexpr int CHAPTER_TITLE_BYTES = 48;
constexpr int SAFE_FORM_GROWTH = 3;
// What a chapter's name adds beside the stem and the title: " - ", a number of up to four
// digits and a space, and the longest extension, ".webm".
constexpr int CHAPTER_NAME_ADDITION = 13;

QString chapter_template(const QString& dest) {
    const int stem_budget =
        std::max(file_stem_budget(dest) + FILE_NAME_SUFFIX_ROOM - CHAPTER_NAME_ADDITION -
                     SAFE_FORM_GROWTH * CHAPTER_TITLE_BYTES,
                 MINIMUM_FILE_STEM_BUDGET);
    const QString field = FILE_STEM_FIELD;
    return u"chapter:%(" + field + u")." + QString::number(stem_budget) +
           u"B - %(section_number)03d %(section_title)." + QString::number(CHAPTER_TITLE_BYTES) +
           u"B.%(ext)s";
}

// The engine's section of the part, such as "*1.5-inf"; nothing for the whole video.
std::optional<QString> part_range(const SaveChoices& choices) {
    const std::optional<double> start = part_time(choices.clip_start.value_or(0.0));
    const bool open_end = !choices.clip_end;
    const std::optional<double> end = open_end ? std::nullopt : part_time(*choices.clip_end);
    if (!start || (open_end && *start == 0) || (!open_end && (!end || *end <= *start)))
        return std::nullopt;
    return u'*' + time_text(*start) + u'-' + (open_end ? QStringLiteral("inf") : time_text(*end));
}

} // namespace

QStringList clip_arguments(const SaveChoices& choices) {
    const std::optional<QString> range = part_range(choices);
    if (!range)
        return {};
    // Without the re-encoding, a cut between key frames keeps the picture from the key frame
    // before: an MP4's edit list hides it from most players, but the file is longer, and other
    // containers show it. The engine would embed the whole video's chapters, as they are, and
    // their text track would make the part as long as the video.
    return {QStringLiteral("--download-sections"),       *range,
            QStringLiteral("--force-keyframes-at-cuts"), QStringLiteral("--downloader-args"),
            QStringLiteral("ffmpeg_o:-c:a copy"),        QStringLiteral("--no-embed-chapters")};
}

bool saves_part(const SaveChoices& choices) {
    return part_range(choices).has_value();
}

QStringList chapter_arguments(const SaveChoices& choices, const QString& dest) {
    if (saves_part(choices))
        return {};
    switch (choices.chapters) {
    case ChapterWay::none:
        return {};
    case ChapterWay::keep:
        return {QStringLiteral("--embed-chapters")};
    case ChapterWay::split:
        // Each chapter's file would otherwise keep the whole video's chapters, whose text track
        // gives it the whole video's length.
        return {QStringLiteral("--split-chapters"), QStringLiteral("-o"), chapter_template(dest),
                QStringLiteral("--postprocessor-args"),
                QStringLiteral("SplitChapters+ffmpeg_o:-map_chapters -1")};
    }
    return {};
}
