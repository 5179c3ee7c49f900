#pragma once

#include <optional>

#include <QString>

#include "i18n/language.h"

// One short explanation of an engine failure, chosen by phrases its output
// holds, in `language`; the general text when none matches. With a proxy in use
// (`proxy_host_port` not empty), a failure to reach it, or its refusal, is explained first,
// naming the proxy: every connection goes to it, so the site was never reached.
QString friendly_error(const QString& text, Language language, const QString& proxy_host_port = {});

// The explanation of the engine's warning about the JavaScript runtime that `engine_output`
// holds, as a run that succeeded with formats missing prints it; nothing when it holds none.
std::optional<QString> javascript_warning_explanation(const QString& engine_output,
                                                      Language language);
