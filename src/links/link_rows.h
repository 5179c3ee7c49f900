#pragma once

#include <functional>

#include <QString>

#include "base/worker_message.h"
#include "download/new_downloads.h"
#include "i18n/language.h"
#include "links/pending_links.h"

// What the analysis of a link of a batch adds to the download list: a video's row in the
// batch's quality, a list's videos as a group, as a list's Download adds them (the files that
// exist kept and their videos skipped), or, when the analysis failed, a failed row that tells
// why in `explain`'s words and that Retry saves in the batch's quality.
NewDownloads link_downloads(const PendingLink& link, const WorkerMessage& answer, Language language,
                            const std::function<QString(const QString&)>& explain);
