#pragma once

#include <optional>

#include <QString>

#include "i18n/language.h"

// One short explanation of an engine failure, chosen by phrases its output
// holds, in `language`; the general text when none matches.
QString friendly_error(const QString& text, Language language);

// The explanation of the engine's warning about the JavaScript runtime that `engine_output`
// holds, as a run that succeeded with formats missing prints it; nothing when it holds none.
std::optional<QString> javascript_warning_explanation(const QString& engine_output,
                                                      Language language);
