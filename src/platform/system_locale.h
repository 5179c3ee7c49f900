#pragma once

#include <QString>

// The name of the locale in effect for the process ("ja_JP.UTF-8", "en_US"…),
// else the user's default locale, else the empty text.
QString system_locale_name();
