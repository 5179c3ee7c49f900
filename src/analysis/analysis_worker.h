#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include <QByteArray>
#include <QStringList>

#include "base/worker_message.h"
#include "engine/engine_copy.h"
#include "i18n/shared_language.h"

// The engine's answer read as one JSON document, its text decoded as UTF-8 with
// undecodable bytes replaced. Throws what parse_json_text throws.
nlohmann::ordered_json parse_engine_answer(const QByteArray& output);

// The engine's command line for analysing `url`: the common engine arguments, the
// request for the document, and the download's file-name options with a request to
// print the name they give, so that the overwrite question asks about the very file
// the engine will write. A list is answered from its page alone, without opening each
// of its videos; the option has no effect on one video.
QStringList analysis_command(const QStringList& common_arguments, const QString& url);

// The answer of an analysis command taken apart: the lines the engine printed before the
// document, one per video (each a JSON text, or discarded when it cannot be read), and the
// document. Throws what parse_engine_answer throws.
struct AnalysisAnswer {
    std::vector<nlohmann::ordered_json> names;
    nlohmann::ordered_json document;
};
AnalysisAnswer split_analysis_answer(const QByteArray& output);

// The document of one video, holding as "filename" the file name that the engine printed on
// the line before it, when it printed one.
nlohmann::ordered_json named_document(AnalysisAnswer answer);

// The answer of an analysis command read as one video's: split_analysis_answer, then
// named_document. Throws what parse_engine_answer throws.
nlohmann::ordered_json read_analysis_answer(const QByteArray& output);

// Asks the engine for the video information document and builds the rows of the
// format list from it, or, when the engine answers with a list, the list's videos; the
// answer is one "analysis", "playlist" or "analysis_error" message.
// `launch` starts the whole engine command line, URL last (see analysis_command).
WorkerMessage analyze_video(const EngineLaunch& launch, int serial, const QString& url,
                            const SharedLanguage& lang);
