#pragma once

#include <QString>
#include <QStringList>

#include "analysis/format_item.h"
#include "analysis/list_quality.h"
#include "download/download_row.h"

// The format's id alone when it carries audio, else merged with the best audio.
// An audio row is its id alone, whether or not the engine named its codec.
QString format_selector(const FormatItem& format);

// The extension of the file a download of `format` ends in: the sound's format for an audio row
// ("m4a" unless chosen otherwise), else the video's container ("mp4" unless chosen otherwise).
QString output_extension(const FormatItem& format, const SaveChoices& choices = {});

struct DownloadRequest {
    QString url;
    QString dest;
    FormatItem format;
    bool overwrite = false;
    bool embed_thumbnail = true;
    SubtitleChoice subtitles{};
    SaveChoices choices{};
};

// The engine's command line for one download, after the common engine arguments.
// The URL comes last, behind the end-of-options marker, so that a text that
// begins with "-" can never be read as an option. An audio row is saved as M4A by the
// engine's audio extraction unless its choices name another format: AAC is copied as it is,
// any other codec converted to AAC. The choices' format and SponsorBlock options follow the
// format selector (see format_arguments and sponsorblock_arguments).
QStringList download_command(const QStringList& common_arguments, const DownloadRequest& request);

// What a row of the download list keeps of a request, with the file name it expects.
DownloadJob download_job(const DownloadRequest& request, const QString& file_name);

// The command line of a row of the download list: its selector, its kind and its choices.
QStringList download_command(const QStringList& common_arguments, const DownloadJob& job);

// One video of a list, saved with the list's quality choice.
struct ListEntryRequest {
    QString url;
    QString dest;
    ListQuality quality = ListQuality::best;
    bool overwrite = false;
    bool embed_thumbnail = true;
    SubtitleChoice subtitles{};
    SaveChoices choices{};
};

// The extension of the file a video of a list ends in.
QString output_extension(ListQuality quality, const SaveChoices& choices = {});

// The command line for one video of a list: the options of a single download, with the
// quality's selector in place of a format's id.
QStringList download_command(const QStringList& common_arguments, const ListEntryRequest& request);

DownloadJob download_job(const ListEntryRequest& request, const QString& file_name);

// Whether the row's video gets subtitles: it wants some, in a plain language code (see
// is_plain_language_code), so that a code from a document or a file never reaches the engine,
// and it saves the whole video, not a part (see saves_part).
bool wants_subtitles(const DownloadJob& job);

// The engine's command line that saves the subtitles of a row's video into `folder` once the
// video is saved: the video's name and file-name rules, the video itself skipped, the
// subtitles converted to SRT. Empty when the row gets none (see wants_subtitles).
QStringList subtitle_command(const QStringList& common_arguments, const DownloadJob& job,
                             const QString& folder);

// The .srt that subtitle_command writes into `folder`: the video's name with the language
// before ".srt", as the engine names it and players look for it.
QString subtitle_file_path(const DownloadJob& job, const QString& folder);

// The three-letter code an MP4 track's language is tagged with; "und" for a language Qt does
// not know.
QString mp4_language_tag(const QString& code);

// ffmpeg's command line that writes `video` with the SRT `subtitles` added as a text track
// tagged with the language of `code` into `output`, every other stream copied as it is, in the
// video's `container`: an MP4 text track, SRT in MKV, WebVTT in WebM. An MKV's cover, the
// engine's "cover.jpg", is left out of the copy and attached again from `mkv_cover` when given.
QStringList subtitle_embed_command(const QString& ffmpeg, const QString& video,
                                   const QString& subtitles, const QString& code,
                                   const QString& output,
                                   VideoContainer container = VideoContainer::mp4,
                                   const QString& mkv_cover = {});

// ffmpeg's command line that writes the cover the engine attached to the MKV `video` into the
// JPEG `output`; it fails when the video has none.
QStringList mkv_cover_command(const QString& ffmpeg, const QString& video, const QString& output);
