/*
 * Converts the subtitle enums to stored words and back, each reader testing its writer's own words
 * so that both directions agree.
 */
#include "download/subtitle_choice.h"

#include "analysis/subtitle_offers.h"

QString source_word(SubtitleSource source) {
    switch (source) {
    case SubtitleSource::creator:
        return QStringLiteral("creator");
    case SubtitleSource::automatic:
        return QStringLiteral("automatic");
    case SubtitleSource::any:
        break;
    }
    return QStringLiteral("any");
}

std::optional<SubtitleSource> source_from_word(const QString& word) {
    // A source missing from this list would be written but never read back.
    for (const SubtitleSource source :
         {SubtitleSource::creator, SubtitleSource::automatic, SubtitleSource::any})
        if (word == source_word(source))
            return source;
    // The match is exact: "Any" or an empty word gives nothing.
    return std::nullopt;
}

QString way_word(SubtitleWay way) {
    return way == SubtitleWay::file ? QStringLiteral("file") : QStringLiteral("embed");
}

std::optional<SubtitleWay> way_from_word(const QString& word) {
    for (const SubtitleWay way : {SubtitleWay::embed, SubtitleWay::file})
        if (word == way_word(way))
            return way;
    return std::nullopt;
}

bool is_subtitle_preference(const QString& code) {
    // Empty passes before the code check, as it means no preference.
    return code.isEmpty() || is_plain_language_code(code);
}
