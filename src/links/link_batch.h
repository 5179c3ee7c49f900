#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "base/worker_queue.h"
#include "engine/engine_copy.h"
#include "i18n/shared_language.h"
#include "links/pending_links.h"
#include "persistence/background_file_writer.h"

class DownloadSession;

// The kind of the message a batch's analysis answers with, and its payload: the link's token
// and the analysis's own message ("analysis", "playlist" or "analysis_error").
inline constexpr char LINK_ANSWER_KIND[] = "link_answer";
struct LinkAnswer {
    quint64 token = 0;
    WorkerMessage answer;
};

// At most this many links of a batch are analysed at once.
inline constexpr int LINK_ANALYSES_AT_ONCE = 2;

// What a batch of links needs from the window that holds it.
struct LinkBatchSetup {
    WorkerQueueHandle queue;
    std::shared_ptr<EngineCopy> engine;
    // The common engine arguments as the user's choices make them when an analysis starts.
    std::function<QStringList()> common_arguments;
    SharedLanguage lang{Language::en};
    // The links file, read back here and written after every change.
    QString path;
    // A failed analysis's explanation in the user's words.
    std::function<QString(const QString&)> explain_failure;
};

// Many links at once: each is analysed in turn on a worker, a few at once, and what its
// analysis finds is added to the download list in the batch's choices. A link already waiting
// or running in the list, or already in a batch, is skipped with a log line. The links not yet
// analysed are kept in the links file, and the next start brings back those that the download
// list does not hold; a damaged links file is set aside, as a damaged list file is.
class LinkBatch final : public QObject {
    Q_OBJECT

public:
    LinkBatch(LinkBatchSetup setup, DownloadSession& downloads, QObject* parent = nullptr);

    // Takes the links (repeats among them skipped) to be analysed with `choice`; answers how
    // many were taken.
    int add(const QStringList& links, const LinkChoice& choice);
    // Starts the analyses as far as there are places. Nothing starts before the first call,
    // which the window makes once it has checked the tools: the links of the last run wait.
    void start();
    // "link_answer"; false for any other kind.
    bool handle(const WorkerMessage& message);
    // The links not yet added, those under way among them.
    std::size_t waiting() const { return links_.size(); }
    // At close: the links file on disk.
    void flush();

signals:
    void log(const QString& line);

private:
    struct Waiting {
        quint64 token = 0;
        PendingLink link;
        bool started = false;
    };
    void _analyse(Waiting& waiting);
    // The links file is written once the changes made together are done, or after `delay`.
    void _changed(std::chrono::milliseconds delay);
    void _write();

    LinkBatchSetup setup_;
    DownloadSession& downloads_;
    std::deque<Waiting> links_;
    quint64 next_token_ = 1;
    int running_ = 0;
    bool held_ = true;
    // The links the last run left, told of when the analyses first start.
    std::size_t restored_ = 0;
    // The name a damaged links file was given when it was set aside; empty when none was.
    QString set_aside_;
    BackgroundFileWriter writer_;
    QTimer pending_write_;
};
