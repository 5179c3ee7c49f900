/*
 * Feeds small JSON documents to the subtitle listing and compares the result as display lines such
 * as "French (fr) auto". A document is parsed, passed on with a window language, and each offer
 * that comes back is turned into its name plus a marker for generated captions. Other tests check
 * the naming of codes by itself and documents that hold no usable entry.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "analysis/subtitle_offers.h"
#include "persistence/json_document.h"
#include "support/qt_printers.h"

namespace {

// A site's document whose languages include codes an option or a pattern could hide in, and
// one offered without any format.
const char* const DOCUMENT = R"({
  "subtitles": {
    "ja": [{"ext": "vtt", "url": "https://s.test/ja.vtt"}],
    "--exec": [{"ext": "vtt", "url": "https://s.test/x.vtt"}],
    "en": [{"ext": "vtt", "url": "https://s.test/en.vtt"}],
    "all": [{"ext": "vtt", "url": "https://s.test/all.vtt"}],
    "de,fr": [{"ext": "vtt", "url": "https://s.test/defr.vtt"}],
    "live_chat": [{"ext": "json", "url": "https://s.test/chat.json"}],
    "ko": []
  },
  "automatic_captions": {
    "fr": [{"ext": "vtt", "url": "https://s.test/fr.vtt"}],
    "en": [{"ext": "vtt", "url": "https://s.test/en-auto.vtt"}],
    "-x": [{"ext": "vtt", "url": "https://s.test/x.vtt"}]
  }
})";

QStringList described(const std::vector<SubtitleOffer>& offers, Language language) {
    QStringList lines;
    for (const SubtitleOffer& offer : offers)
        lines << language_display_name(offer.code, language) +
                     (offer.automatic ? QStringLiteral(" auto") : QString());
    return lines;
}

} // namespace

TEST(SubtitleOffers, CreatorsFirstByNameThenGeneratedAndNoCodeButPlainOnes) {
    // In the document ja stands before en, and fr before en, so the expected lists do not simply
    // repeat its order. English is in both groups and has to appear twice, once with the marker.
    const nlohmann::ordered_json document = parse_json_text(DOCUMENT);
    EXPECT_EQ(
        described(subtitle_offers(document, Language::en), Language::en),
        (QStringList{"English (en)", "Japanese (ja)", "English (en) auto", "French (fr) auto"}));
    // Japanese names follow the collation of Japanese, which the test leaves to the system.
    QStringList japanese = described(subtitle_offers(document, Language::ja), Language::ja);
    ASSERT_EQ(japanese.size(), 4);
    // Each half is sorted by itself, since sorting all four would hide a generated caption placed
    // among the creators' ones. The size check above keeps begin() + 2 inside the list.
    std::sort(japanese.begin(), japanese.begin() + 2);
    std::sort(japanese.begin() + 2, japanese.end());
    EXPECT_EQ(japanese,
              (QStringList{"日本語 (ja)", "英語 (en)", "フランス語 (fr) auto", "英語 (en) auto"}));
}

TEST(SubtitleOffers, NamesWhereQtKnowsTheLanguageAndTheCodeElsewhere) {
    EXPECT_EQ(language_display_name(QStringLiteral("pt-BR"), Language::en), u"Portuguese (pt-BR)");
    EXPECT_EQ(language_display_name(QStringLiteral("pt-BR"), Language::ja),
              u"ポルトガル語 (pt-BR)");
    // Qt knows Welsh; the window has no Japanese name for it.
    EXPECT_EQ(language_display_name(QStringLiteral("cy"), Language::ja), u"Welsh (cy)");
    // A code without a known name stands alone, not as "qq (qq)".
    EXPECT_EQ(language_display_name(QStringLiteral("qq"), Language::en), u"qq");
}

TEST(SubtitleOffers, ADocumentWithoutSubtitlesOffersNone) {
    for (const char* text : {"{}", R"({"subtitles": null, "automatic_captions": []})",
                             R"({"subtitles": {"en": "vtt"}})", "[]"})
        EXPECT_TRUE(subtitle_offers(parse_json_text(text), Language::en).empty()) << text;
}
