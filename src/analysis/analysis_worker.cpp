#include "analysis/analysis_worker.h"

#include <stdexcept>
#include <utility>

#include "analysis/analysis_messages.h"
#include "analysis/format_catalogue.h"
#include "analysis/playlist_listing.h"
#include "engine/child_process.h"
#include "engine/file_name.h"
#include "engine/friendly_error.h"
#include "engine/line_splitter.h"
#include "i18n/catalogue.h"
#include "i18n/text_pair.h"
#include "persistence/json_document.h"

namespace {

constexpr TextPair TOO_DEEP{"エンジンの応答は入れ子が %1 段を超えているため、読み込めません。",
                            "The engine's answer nests deeper than %1 levels and cannot be read."};

// Standard error, else standard output, else the "analysis failed" text, chosen
// before trimming: output of white space only gives an empty error text.
QString error_text(const ChildExit& exit, const SharedLanguage& lang) {
    QString text = decode_output(exit.standard_error);
    if (text.isEmpty())
        text = decode_output(exit.standard_output);
    if (text.isEmpty())
        text = translate(lang.load(), QStringLiteral("analysis_failed"));
    return text.trimmed();
}

} // namespace

// Valid UTF-8 without carriage returns or a byte-order mark, the usual answer,
// is already what decoding it and encoding it again would give, and a large
// answer is spared the round trip.
nlohmann::ordered_json parse_engine_answer(const QByteArray& output) {
    if (!output.contains('\r') && !output.startsWith("\xEF\xBB\xBF") &&
        QByteArrayView(output).isValidUtf8())
        return parse_json_text(std::string_view(output.constData(), std::size_t(output.size())));
    return parse_json_text(to_utf8(decode_output(output)));
}

QStringList analysis_command(const QStringList& common_arguments, const QString& url) {
    return QStringList(common_arguments)
           << QStringLiteral("--dump-single-json") << QStringLiteral("--skip-download")
           << QStringLiteral("--flat-playlist") << QStringLiteral("-o") << OUTPUT_TEMPLATE
           << WINDOWS_FILENAMES << QStringLiteral("--print") << QStringLiteral("%(filename)j")
           << url;
}

// The engine prints each name as a JSON text on a line of its own before the document;
// a list prints one such line per video.
AnalysisAnswer split_analysis_answer(const QByteArray& output) {
    AnalysisAnswer answer;
    qsizetype start = 0;
    while (start < output.size() && output.at(start) == '"') {
        qsizetype end = output.indexOf('\n', start);
        if (end < 0)
            end = output.size();
        const QByteArray line = output.sliced(start, end - start);
        answer.names.push_back(parse_json_document(line).value_or(
            nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded)));
        start = end + 1;
    }
    answer.document = parse_engine_answer(start == 0 ? output : output.mid(start));
    return answer;
}

// The first name is the video's; one that cannot be read only costs the name.
nlohmann::ordered_json named_document(AnalysisAnswer answer) {
    nlohmann::ordered_json& document = answer.document;
    if (!answer.names.empty() && answer.names.front().is_string() && document.is_object() &&
        !document.contains("filename"))
        document["filename"] = std::move(answer.names.front());
    return std::move(document);
}

nlohmann::ordered_json read_analysis_answer(const QByteArray& output) {
    return named_document(split_analysis_answer(output));
}

WorkerMessage analyze_video(const EngineLaunch& launch, int serial, const QString& url,
                            const SharedLanguage& lang) {
    try {
        ChildProcess engine(launch.arguments, ChildProcess::Channels::separate, launch.path_folder);
        engine.start();
        const ChildExit exit = engine.wait();
        if (exit.exit_code != 0)
            return {ANALYSIS_ERROR_KIND, AnalysisFailure{serial, error_text(exit, lang)}};
        AnalysisAnswer answer = split_analysis_answer(exit.standard_output);
        if (!answer.document.is_object())
            throw std::runtime_error("the engine's answer is not a JSON object");
        if (is_playlist(answer.document)) {
            std::vector<PlaylistEntry> entries =
                take_playlist_entries(answer.document, answer.names);
            return {PLAYLIST_KIND,
                    PlaylistResult{serial, url, std::move(answer.document), std::move(entries)}};
        }
        nlohmann::ordered_json document = named_document(std::move(answer));
        std::vector<FormatItem> catalogue =
            prepare_format_list(document, translate(lang.load(), QStringLiteral("unknown")));
        return {ANALYSIS_KIND,
                AnalysisResult{serial, url, std::move(document), std::move(catalogue),
                               javascript_warning_explanation(decode_output(exit.standard_error),
                                                              lang.load())}};
    } catch (const JsonTooDeep&) {
        return {ANALYSIS_ERROR_KIND,
                AnalysisFailure{serial, in_language(lang.load(), TOO_DEEP).arg(JSON_DEPTH_LIMIT)}};
    } catch (const std::exception& failure) {
        return {ANALYSIS_ERROR_KIND, AnalysisFailure{serial, QString::fromUtf8(failure.what())}};
    }
}
