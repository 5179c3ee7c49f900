#include "analysis/list_quality.h"

namespace {

struct QualityNames {
    const char* word;
    const char* key;
    const char* log_name;
};

// In the order of the enumeration.
constexpr std::array<QualityNames, LIST_QUALITIES.size()> NAMES{{
    {"best", "quality_best", "best"},
    {"up_to_1080p", "quality_1080p", "up to 1080p"},
    {"up_to_720p", "quality_720p", "up to 720p"},
    {"up_to_480p", "quality_480p", "up to 480p"},
    {"audio_m4a", "quality_audio", "audio only (M4A)"},
}};

const QualityNames& names_of(ListQuality quality) {
    return NAMES.at(static_cast<std::size_t>(quality));
}

// The engine's own default choice, which every selector falls back to.
constexpr char BEST[] = "bestvideo*+bestaudio/best";

QString within_height(int height) {
    // "<=?" also takes streams whose height the site does not give.
    const QString limit = QStringLiteral("[height<=?%1]").arg(height);
    return QStringLiteral("bestvideo*%1+bestaudio/best%1/").arg(limit) + QLatin1StringView(BEST);
}

} // namespace

QString quality_word(ListQuality quality) {
    return QString::fromLatin1(names_of(quality).word);
}

std::optional<ListQuality> quality_from_word(const QString& word) {
    for (const ListQuality quality : LIST_QUALITIES)
        if (word == QLatin1StringView(names_of(quality).word))
            return quality;
    return std::nullopt;
}

QString quality_key(ListQuality quality) {
    return QString::fromLatin1(names_of(quality).key);
}

QString quality_log_name(ListQuality quality) {
    return QString::fromLatin1(names_of(quality).log_name);
}

QString quality_selector(ListQuality quality) {
    switch (quality) {
    case ListQuality::best:
        return QString::fromLatin1(BEST);
    case ListQuality::up_to_1080p:
        return within_height(1080);
    case ListQuality::up_to_720p:
        return within_height(720);
    case ListQuality::up_to_480p:
        return within_height(480);
    case ListQuality::audio_m4a:
        return QStringLiteral("bestaudio[ext=m4a]/bestaudio/best");
    }
    return QString::fromLatin1(BEST);
}
