#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "analysis/analysis_messages.h"
#include "analysis/format_item.h"
#include "base/worker_queue.h"
#include "engine/engine_copy.h"
#include "i18n/shared_language.h"

// Whether `url` is analysed at all: it begins with "http://" or "https://".
bool is_analysable_url(const QString& url);

// What the analysis needs from the window that holds it.
struct AnalysisSessionSetup {
    WorkerQueueHandle queue;
    std::shared_ptr<EngineCopy> engine;
    SharedLanguage lang{Language::en};
    // What turns a fetched thumbnail into PNG.
    QString ffmpeg{};
};

// The analysis of the URL: the pause before it, its serial, the engine run and the thumbnail
// fetch on workers, the last document with the address it came from, the format list's rows,
// and the preview folder. Only the answers of the latest analysis count: each start takes a
// new serial, and an answer carrying an older one is dropped (its preview folder removed).
// The window hands the workers' messages to `handle` and shows what the signals tell.
class AnalysisSession final : public QObject {
    Q_OBJECT

public:
    explicit AnalysisSession(AnalysisSessionSetup setup, QObject* parent = nullptr);

    // Restarts the pause: `due` once it has passed with no other call in between.
    void schedule(int delay_ms);
    // The pause's timer is forgotten, not cancelled: a pause still running fires and asks
    // for its own analysis.
    void forget_pending() { url_after_id_ = nullptr; }
    // Takes the next serial and starts the engine's analysis of `url` with `common_arguments`
    // on a worker; answers the serial.
    int start(const QString& url, const QStringList& common_arguments);
    // Fetches the document's thumbnail for the analysis `serial` on a worker; false when the
    // document names none.
    bool start_thumbnail(const nlohmann::ordered_json& document, int serial,
                         const std::optional<QNetworkProxy>& proxy);

    // "analysis", "playlist", "analysis_error", "thumbnail" and "thumbnail_error"; false for
    // any other kind.
    bool handle(const WorkerMessage& message);

    // The format list's rows, each under its row identifier.
    void set_formats(const std::vector<FormatItem>& rows);
    void clear_formats() { format_map_.clear(); }
    std::optional<FormatItem> format(const QString& id) const;

    // At close: the preview folder goes.
    void remove_preview();

    int analysis_serial() const { return analysis_serial_; }
    // The pause's timer while it runs and has not been forgotten.
    QTimer* url_after_id() const { return url_after_id_.data(); }
    // The last document of an analysis that succeeded, and the address it was made from: a
    // download saves that video, whatever the URL field has held since.
    const std::optional<nlohmann::ordered_json>& video_info() const { return video_info_; }
    const QString& video_url() const { return video_url_; }
    // Whether an analysis has succeeded and its document is still held.
    bool has_video_info() const;
    const std::map<QString, FormatItem>& format_map() const { return format_map_; }
    const std::optional<QString>& preview_tmp() const { return preview_tmp_; }

signals:
    // The pause has passed.
    void due();
    // The latest analysis answered with one video, or with a list; its document is held.
    void analysed(const AnalysisResult& result);
    void listed(const PlaylistResult& result);
    // The latest analysis failed: no document is held any more.
    void failed(const QString& error);
    // The latest analysis's thumbnail, as PNG in the preview folder, or its failure.
    void thumbnail_ready(const QString& png_path);
    void thumbnail_failed();

private:
    void _take_document(const nlohmann::ordered_json& document, const QString& url);

    AnalysisSessionSetup setup_;
    int analysis_serial_ = 0;
    // Null once its timer has fired and gone.
    QPointer<QTimer> url_after_id_;
    std::optional<nlohmann::ordered_json> video_info_;
    QString video_url_;
    std::map<QString, FormatItem> format_map_;
    std::optional<QString> preview_tmp_;
};
