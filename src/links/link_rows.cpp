#include "links/link_rows.h"

#include "analysis/analysis_messages.h"
#include "download/download_command.h"
#include "download/name_template.h"
#include "download/playlist_plan.h"
#include "download/save_choices_rules.h"
#include "engine/file_name.h"
#include "persistence/json_document.h"

namespace {

ListEntryRequest entry_request(const QString& url, const LinkChoice& choice) {
    return {url,
            choice.dest,
            choice.quality,
            false,
            choice.embed_thumbnail,
            choice.subtitles,
            without_clip(choice.choices)};
}

DownloadRow batch_row(const QString& url, const LinkChoice& choice, const QString& title,
                      const QString& file_name, Language language) {
    DownloadRow row;
    row.title = title;
    row.saved_as = list_saved_as(choice.quality, choice.choices, language);
    row.log_line = QStringLiteral("--- Download started: %1 / %2 ---")
                       .arg(quality_log_name(choice.quality), title);
    row.job = download_job(entry_request(url, choice), file_name);
    return row;
}

} // namespace

NewDownloads link_downloads(const PendingLink& link, const WorkerMessage& answer, Language language,
                            const std::function<QString(const QString&)>& explain) {
    const LinkChoice& choice = link.choice;
    NewDownloads added;
    if (const auto* video = answer.payload_as<AnalysisResult>()) {
        const QString file_name =
            expected_name(video->document, output_extension(choice.quality, choice.choices),
                          choice.dest, choice.choices.name_template);
        const std::optional<QString> title = text_member(video->document, "title");
        added.rows.push_back(batch_row(video->url, choice,
                                       title && !title->isEmpty() ? *title : file_name, file_name,
                                       language));
    } else if (const auto* list = answer.payload_as<PlaylistResult>()) {
        added = playlist_downloads(
            list->entries,
            existing_files(list->entries, choice.dest, choice.quality, choice.choices),
            {choice.dest, choice.quality, false, true, choice.embed_thumbnail, choice.subtitles,
             choice.choices},
            language);
    } else if (const auto* failure = answer.payload_as<AnalysisFailure>()) {
        DownloadRow row = batch_row(link.url, choice, link.url, QString(), language);
        row.state = RowState::failed;
        row.error = explain(failure->error);
        added.rows.push_back(std::move(row));
    }
    return added;
}
