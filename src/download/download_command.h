#pragma once

#include <QString>
#include <QStringList>

#include "analysis/format_item.h"

// The format's id alone when it carries audio, else merged with the best audio.
QString format_selector(const FormatItem& format);

struct DownloadRequest {
    QString url;
    QString dest;
    FormatItem format;
    bool overwrite = false;
    bool embed_thumbnail = true;
};

// The engine's command line for one download, after the common engine arguments.
// The URL comes last, behind the end-of-options marker, so that a text that
// begins with "-" can never be read as an option.
QStringList download_command(const QStringList& common_arguments, const DownloadRequest& request);
