#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QStringList>

#include "app/worker_message.h"
#include "engine/engine_copy.h"
#include "i18n/shared_language.h"

// The engine's answer read as one JSON document, its text decoded as UTF-8 with
// undecodable bytes replaced. Throws what the JSON library's parse throws.
nlohmann::ordered_json parse_engine_answer(const QByteArray& output);

// The engine's command line for analysing `url`: the common engine arguments, the
// request for the document, and the download's file-name options with a request to
// print the name they give, so that the overwrite question asks about the very file
// the engine will write.
QStringList analysis_command(const QStringList& common_arguments, const QString& url);

// The answer of an analysis command: the document, holding as "filename" the file
// name that the engine printed on the line before it, when it printed one. Throws
// what parse_engine_answer throws.
nlohmann::ordered_json read_analysis_answer(const QByteArray& output);

// Asks the engine for the video information document and builds the rows of the
// format list from it; the answer is one "analysis" or "analysis_error" message.
// `launch` starts the whole engine command line, URL last (see analysis_command).
WorkerMessage analyze_video(const EngineLaunch& launch, int serial, const SharedLanguage& lang);
