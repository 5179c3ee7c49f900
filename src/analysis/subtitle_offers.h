#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include <QString>

#include "i18n/language.h"

// A language code as documents and the engine spell it: two to eight letters, then any
// "-"-separated subtags of one to eight letters or digits, such as "en", "pt-BR" or "zh-Hans".
// Nothing else reaches the engine's command line: no leading "-" an option could hide behind,
// no separator or pattern the engine would read as more than one language, and not "all".
bool is_plain_language_code(const QString& code);

// One language a video's subtitles come in: the creator's or the site's generated ones.
struct SubtitleOffer {
    QString code;
    bool automatic = false;

    bool operator==(const SubtitleOffer&) const = default;
};

// The languages of a video information document's "subtitles" (the creator's) and
// "automatic_captions" (generated), each offered with at least one format; codes that are not
// plain language codes are left out. The creator's come first, then the generated ones, each
// part in the order of their names in `language`.
std::vector<SubtitleOffer> subtitle_offers(const nlohmann::ordered_json& document,
                                           Language language);

// The name of the language of `code` in `language` where it is known, else in English, where
// Qt knows it, with the code: "English (en)", "英語 (en)"; the code alone when unknown.
QString language_display_name(const QString& code, Language language);
