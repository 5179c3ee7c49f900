#include <gtest/gtest.h>

#include "analysis/list_quality.h"
#include "support/qt_printers.h"

// Each choice is one selector whose last alternative is the engine's own default, so that a
// video without streams of that height is still saved.
TEST(ListQuality, EachChoiceIsOneSelectorWithAFallback) {
    struct Case {
        ListQuality quality;
        const char* selector;
    };
    const Case cases[] = {
        {ListQuality::best, "bestvideo*+bestaudio/best"},
        {ListQuality::up_to_1080p,
         "bestvideo*[height<=?1080]+bestaudio/best[height<=?1080]/bestvideo*+bestaudio/best"},
        {ListQuality::up_to_720p,
         "bestvideo*[height<=?720]+bestaudio/best[height<=?720]/bestvideo*+bestaudio/best"},
        {ListQuality::up_to_480p,
         "bestvideo*[height<=?480]+bestaudio/best[height<=?480]/bestvideo*+bestaudio/best"},
        {ListQuality::audio_m4a, "bestaudio[ext=m4a]/bestaudio/best"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quality_selector(c.quality), QString::fromLatin1(c.selector)) << c.selector;
}

TEST(ListQuality, NamesInTheDropDownsOrder) {
    QStringList words;
    QStringList keys;
    QStringList log_names;
    for (const ListQuality quality : LIST_QUALITIES) {
        words << quality_word(quality);
        keys << quality_key(quality);
        log_names << quality_log_name(quality);
        EXPECT_EQ(quality_from_word(quality_word(quality)), quality);
    }
    EXPECT_EQ(words, (QStringList{"best", "up_to_1080p", "up_to_720p", "up_to_480p", "audio_m4a"}));
    EXPECT_EQ(keys, (QStringList{"quality_best", "quality_1080p", "quality_720p", "quality_480p",
                                 "quality_audio"}));
    EXPECT_EQ(log_names,
              (QStringList{"best", "up to 1080p", "up to 720p", "up to 480p", "audio only (M4A)"}));
    for (const char* word : {"", "Best", "1080p", "up_to_1080", "audio"})
        EXPECT_FALSE(quality_from_word(QString::fromLatin1(word))) << word;
}
