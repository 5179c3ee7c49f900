#include "analysis/analysis_session.h"

#include <QDir>

#include "analysis/analysis_worker.h"
#include "analysis/format_rows.h"
#include "analysis/thumbnail_worker.h"
#include "base/worker_thread.h"

namespace {

void remove_folder(const QString& folder) {
    QDir(folder).removeRecursively();
}

} // namespace

bool is_analysable_url(const QString& url) {
    return url.startsWith(u"http://") || url.startsWith(u"https://");
}

AnalysisSession::AnalysisSession(AnalysisSessionSetup setup, QObject* parent)
    : QObject(parent)
    , setup_(std::move(setup)) {}

// Each call restarts the wait: an analysis starts only once the URL has been left alone for
// the whole delay.
void AnalysisSession::schedule(int delay_ms) {
    delete url_after_id_.data();
    url_after_id_ = new QTimer(this);
    url_after_id_->setSingleShot(true);
    connect(url_after_id_, &QTimer::timeout, this, &AnalysisSession::due);
    connect(url_after_id_, &QTimer::timeout, url_after_id_, &QObject::deleteLater);
    url_after_id_->start(delay_ms);
}

int AnalysisSession::start(const QString& url, const QStringList& common_arguments) {
    const int serial = ++analysis_serial_;
    const QStringList command = analysis_command(common_arguments, url);
    start_worker([command, serial, url, language = setup_.lang, queue = setup_.queue,
                  engine = setup_.engine] {
        const EngineLaunch launch = engine->launch(command);
        queue->post(analyze_video(launch, serial, url, language));
        // The file was replaced since the copy was made, or none was made yet.
        if (!launch.from_copy)
            engine->prepare();
    });
    return serial;
}

bool AnalysisSession::start_thumbnail(const nlohmann::ordered_json& document, int serial,
                                      const std::optional<QNetworkProxy>& proxy) {
    const std::optional<QString> url = thumbnail_url(document);
    if (!url)
        return false;
    start_worker([url = *url, serial, ffmpeg = setup_.ffmpeg, proxy, queue = setup_.queue] {
        if (std::optional<WorkerMessage> message = fetch_thumbnail(url, serial, ffmpeg, proxy))
            queue->post(std::move(*message));
    });
    return true;
}

bool AnalysisSession::handle(const WorkerMessage& message) {
    if (message.kind == ANALYSIS_KIND) {
        const auto* result = message.payload_as<AnalysisResult>();
        if (result && result->serial == analysis_serial_) {
            _take_document(result->document, result->url);
            emit analysed(*result);
        }
    } else if (message.kind == PLAYLIST_KIND) {
        const auto* result = message.payload_as<PlaylistResult>();
        if (result && result->serial == analysis_serial_) {
            _take_document(result->document, result->url);
            emit listed(*result);
        }
    } else if (message.kind == ANALYSIS_ERROR_KIND) {
        const auto* failure = message.payload_as<AnalysisFailure>();
        if (failure && failure->serial == analysis_serial_) {
            video_info_.reset();
            video_url_.clear();
            emit failed(failure->error);
        }
    } else if (message.kind == THUMBNAIL_KIND) {
        const auto* ready = message.payload_as<ThumbnailReady>();
        if (!ready)
            return true;
        if (ready->serial != analysis_serial_) {
            remove_folder(ready->folder);
            return true;
        }
        remove_preview();
        preview_tmp_ = ready->folder;
        emit thumbnail_ready(ready->png_path);
    } else if (message.kind == THUMBNAIL_ERROR_KIND) {
        const auto* failure = message.payload_as<ThumbnailFailure>();
        if (!failure)
            return true;
        remove_folder(failure->folder);
        if (failure->serial == analysis_serial_)
            emit thumbnail_failed();
    } else {
        return false;
    }
    return true;
}

void AnalysisSession::_take_document(const nlohmann::ordered_json& document, const QString& url) {
    video_info_ = document;
    video_url_ = url;
}

bool AnalysisSession::has_video_info() const {
    return video_info_ && !video_info_->is_null() && !video_info_->empty();
}

void AnalysisSession::set_formats(const std::vector<FormatItem>& rows) {
    format_map_.clear();
    for (std::size_t index = 0; index < rows.size(); ++index)
        format_map_.emplace(row_identifier(index), rows[index]);
}

std::optional<FormatItem> AnalysisSession::format(const QString& id) const {
    const auto found = format_map_.find(id);
    if (found == format_map_.end())
        return std::nullopt;
    return found->second;
}

void AnalysisSession::remove_preview() {
    if (preview_tmp_)
        remove_folder(*preview_tmp_);
    preview_tmp_.reset();
}
