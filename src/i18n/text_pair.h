#pragma once

#include <QString>

#include "i18n/language.h"

// A longer text held by the feature that shows it, in both languages.
struct TextPair {
    const char* ja;
    const char* en;
};

inline QString in_language(Language language, TextPair pair) {
    return QString::fromUtf8(language == Language::ja ? pair.ja : pair.en);
}
