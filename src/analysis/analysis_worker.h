#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QStringList>

#include "app/worker_message.h"
#include "i18n/shared_language.h"

// The engine's answer read as one JSON document, its text decoded as UTF-8 with
// undecodable bytes replaced. Throws what the JSON library's parse throws.
nlohmann::ordered_json parse_engine_answer(const QByteArray& output);

// Asks the engine for the video information document and builds the format
// catalogue from it; the answer is one "analysis" or "analysis_error" message.
// `command` is the whole engine command line, URL last.
WorkerMessage analyze_video(const QStringList& command, int serial, const SharedLanguage& lang);
