#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "analysis/list_quality.h"
#include "download/save_choices.h"
#include "download/subtitle_choice.h"

// The links file, beside the download list's: the links of a batch not yet analysed, so that
// a close, a crash or a power cut loses none of them.
inline constexpr char PENDING_LINKS_FILE_NAME[] = "links.json";

// What every video of a batch is saved with, chosen when the batch was added.
struct LinkChoice {
    // An absolute path.
    QString dest;
    ListQuality quality = ListQuality::best;
    bool embed_thumbnail = true;
    SubtitleChoice subtitles{};
    // Never a part: a batch's videos are saved whole.
    SaveChoices choices{};

    bool operator==(const LinkChoice&) const = default;
};

// A link waiting for its analysis, or under way.
struct PendingLink {
    QString url;
    LinkChoice choice;

    bool operator==(const PendingLink&) const = default;
};

QByteArray pending_links_document(const std::vector<PendingLink>& links);

// The links of a document in their order; a link whose members are missing or malformed,
// whose address is not http(s), whose folder is not absolute or whose save choices fail their
// checks (see choices_from_json) or name a part is left out. Nothing when the
// document is damaged: not JSON, or not of this shape.
std::optional<std::vector<PendingLink>> pending_links_from_document(const QByteArray& bytes);
