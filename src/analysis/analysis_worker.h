#pragma once

#include <QStringList>

#include "app/worker_message.h"
#include "i18n/shared_language.h"

// Asks the engine for the video information document and builds the format
// catalogue from it; the answer is one "analysis" or "analysis_error" message.
// `command` is the whole engine command line, URL last.
WorkerMessage analyze_video(const QStringList& command, int serial, const SharedLanguage& lang);
