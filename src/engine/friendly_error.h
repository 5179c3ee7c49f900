#pragma once

#include <QString>

#include "i18n/language.h"

// One short explanation of an engine failure, chosen by phrases its output
// holds, in `language`; the general text when none matches.
QString friendly_error(const QString& text, Language language);
