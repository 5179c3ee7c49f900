#pragma once

#include <optional>

#include <QString>

// The interface speaks one of two languages; "ja" and "en" are their codes in
// the catalogue and in settings.json.
enum class Language { ja, en };

QString language_code(Language language);

// Accepts exactly "ja" or "en".
std::optional<Language> language_from_code(const QString& code);

// The start-up rule: a locale name that begins with "ja", in any case, means
// Japanese; any other name, or none, means English.
Language language_for_locale(const QString& locale_name);
