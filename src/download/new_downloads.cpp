/*
 * Builds the rows that a press of Download adds to the list, each with its title, its description
 * and the job to run. video_row makes the single row of an analysed video, and playlist_downloads
 * makes a numbered group from a list's chosen videos. Both name the format in the description only
 * when the choices give another extension than the default one.
 */
#include "download/new_downloads.h"

#include "analysis/list_quality.h"
#include "analysis/playlist_model.h"
#include "download/playlist_plan.h"
#include "download/playlist_texts.h"
#include "download/save_choices_rules.h"
#include "engine/file_name.h"
#include "i18n/catalogue.h"
#include "persistence/json_document.h"

DownloadRow video_row(const nlohmann::ordered_json& info, const DownloadRequest& request,
                      const QString& file_name, Language language) {
    const FormatItem& format = request.format;
    DownloadRow row;
    const auto title = info.find("title");
    // An absent title, one that is not a string and an empty one all fall back to the file's name,
    // so the row is not left without a label.
    row.title =
        title != info.end() && title->is_string() && !title->get_ref<const std::string&>().empty()
            ? json_text(*title)
            : file_name;
    if (format.audio_only) {
        row.saved_as = translate(language, QStringLiteral("audio_only")) + u" / " + format.codec;
        // The three texts go in with one arg() call, so a "%1" or "%2" within a file's name is not
        // taken for a place to fill.
        row.log_line = QStringLiteral("--- Download started: audio only / %1 / format %2 / %3 ---")
                           .arg(format.codec, format.format_id, file_name);
    } else {
        row.saved_as = QStringLiteral("%1p / %2").arg(format.height).arg(format.codec);
        row.log_line = QStringLiteral("--- Download started: %1p / %2 / format %3 ---")
                           .arg(format.height)
                           .arg(format.codec, format.format_id);
    }
    // A format other than the one every row once had is named.
    const QString extension = output_extension(format, request.choices);
    // The overload without choices gives the extension to compare against.
    if (extension != output_extension(format))
        row.saved_as += u" / " + extension.toUpper();
    row.job = download_job(request, file_name);
    return row;
}

QString list_saved_as(ListQuality quality, const SaveChoices& choices, Language language) {
    QString saved_as = translate(language, quality_key(quality));
    if (const QString extension = output_extension(quality, choices);
        extension != output_extension(quality))
        saved_as += u" / " + extension.toUpper();
    return saved_as;
}

NewDownloads playlist_downloads(const std::vector<PlaylistEntry>& videos,
                                const std::vector<bool>& exists, const PlaylistChoice& choice,
                                Language language) {
    NewDownloads added;
    added.group = true;
    const int total = static_cast<int>(videos.size());
    added.group_log_line = playlist_started_log_line(total, choice.quality);
    const QString saved_as = list_saved_as(choice.quality, choice.choices, language);
    // The destination is the same for the whole list, so the budget is worked out once.
    const int stem_budget = file_stem_budget(choice.dest);
    added.rows.reserve(videos.size());
    for (int index = 0; index < total; ++index) {
        const PlaylistEntry& video = videos[static_cast<std::size_t>(index)];
        DownloadRow row;
        row.title = shown_title(video);
        row.saved_as = saved_as;
        // Places count from 1: the first of 12 videos is 1 of 12.
        row.group_place = index + 1;
        row.group_size = total;
        row.job =
            download_job(ListEntryRequest{video.url, choice.dest, choice.quality, choice.overwrite,
                                          choice.embed_thumbnail, choice.subtitles,
                                          without_clip(choice.choices)},
                         playlist_file_name(video, choice.quality, stem_budget, choice.choices));
        // `exists` is read only when skipping is asked for, and then needs an entry for each
        // video: at() throws on a shorter one.
        row.job.skip_existing = choice.skip_existing && exists.at(static_cast<std::size_t>(index));
        added.rows.push_back(std::move(row));
    }
    return added;
}
