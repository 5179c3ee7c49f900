#pragma once

#include <QString>

#include "i18n/language.h"

// The second tab of the licences window: a block for every "*.txt" entry directly inside
// `folder` that can be read, in the order of the lower-cased names, each headed by
// "===== <name> =====", joined by one empty line; the fallback message when there is none.
QString license_text(const QString& folder, Language language);
