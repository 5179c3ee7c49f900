#include "links/link_batch.h"

#include <algorithm>
#include <unordered_set>

#include <QDateTime>

#include "analysis/analysis_messages.h"
#include "analysis/analysis_worker.h"
#include "base/worker_thread.h"
#include "download/download_session.h"
#include "i18n/text_pair.h"
#include "links/link_rows.h"
#include "persistence/file_io.h"

namespace {

constexpr TextPair TAKEN{"%1 件のリンクを順に解析し、ダウンロード一覧に追加します。",
                         "%1 links are analysed in turn and added to the download list."};
constexpr TextPair BROUGHT_BACK{"前回解析されなかった %1 件のリンクを解析します。",
                                "%1 links the last run did not analyse are analysed now."};
constexpr TextPair SET_ASIDE{
    "解析待ちのリンクのファイルが壊れていたため、%1として退避しました。",
    "The file of links waiting for analysis was damaged; it was set aside as %1."};
constexpr TextPair IN_LIST{"ダウンロード一覧で待機中か実行中のため、スキップしました: %1",
                           "Skipped, already waiting or running in the download list: %1"};
constexpr TextPair TWICE{"二度目のため、スキップしました: %1", "Skipped, given twice: %1"};
constexpr TextPair ADDED{"ダウンロード一覧に追加しました: %1", "Added to the download list: %1"};
constexpr TextPair FAILED{"解析できませんでした: %1 — %2", "Could not be analysed: %1 — %2"};
constexpr TextPair EMPTY_LIST{"再生リストに動画がありません: %1", "The list holds no video: %1"};
constexpr TextPair ALL_DONE{"すべてのリンクを解析しました。", "Every link has been analysed."};

const QString PREFIX = QStringLiteral("[Links] ");

// A link leaves the links file a while after its rows entered the download list, whose file is
// written meanwhile: a kill between the two writes finds it in both files, and the next start
// leaves out the links the list holds.
constexpr auto REMOVAL_DELAY = std::chrono::milliseconds(1000);

} // namespace

LinkBatch::LinkBatch(LinkBatchSetup setup, DownloadSession& downloads, QObject* parent)
    : QObject(parent)
    , setup_(std::move(setup))
    , downloads_(downloads)
    , writer_(setup_.path) {
    pending_write_.setSingleShot(true);
    connect(&pending_write_, &QTimer::timeout, this, &LinkBatch::_write);
    const std::optional<QByteArray> bytes = read_whole_file(setup_.path);
    if (!bytes)
        return;
    std::optional<std::vector<PendingLink>> kept = pending_links_from_document(*bytes);
    if (!kept) {
        set_aside_ =
            set_aside_damaged(setup_.path, QStringLiteral("links"), QDateTime::currentDateTime())
                .value_or(QString());
        return;
    }
    std::unordered_set<QString> listed;
    for (const DownloadRow& row : downloads_.model().rows())
        listed.insert(row.job.url);
    for (PendingLink& link : *kept)
        if (!listed.contains(link.url))
            links_.push_back({next_token_++, std::move(link), false});
    restored_ = links_.size();
}

int LinkBatch::add(const QStringList& links, const LinkChoice& choice) {
    const Language language = setup_.lang.load();
    std::unordered_set<QString> taken;
    for (const Waiting& waiting : links_)
        taken.insert(waiting.link.url);
    std::unordered_set<QString> listed;
    for (const DownloadRow& row : downloads_.model().rows())
        if (row.state == RowState::queued || row.state == RowState::running)
            listed.insert(row.job.url);
    QStringList lines;
    int count = 0;
    for (const QString& url : links) {
        if (listed.contains(url)) {
            lines << PREFIX + in_language(language, IN_LIST).arg(url);
        } else if (!taken.insert(url).second) {
            lines << PREFIX + in_language(language, TWICE).arg(url);
        } else {
            links_.push_back({next_token_++, {url, choice}, false});
            ++count;
        }
    }
    if (count > 0)
        lines.prepend(PREFIX + in_language(language, TAKEN).arg(count));
    if (!lines.isEmpty())
        emit log(lines.join(u'\n'));
    if (count > 0) {
        _changed(std::chrono::milliseconds(0));
        start();
    }
    return count;
}

void LinkBatch::start() {
    if (held_ && !set_aside_.isEmpty())
        emit log(PREFIX + in_language(setup_.lang.load(), SET_ASIDE).arg(set_aside_));
    if (held_ && restored_ > 0)
        emit log(PREFIX + in_language(setup_.lang.load(), BROUGHT_BACK).arg(restored_));
    held_ = false;
    for (Waiting& waiting : links_) {
        if (running_ >= LINK_ANALYSES_AT_ONCE)
            break;
        if (!waiting.started)
            _analyse(waiting);
    }
}

void LinkBatch::_analyse(Waiting& waiting) {
    waiting.started = true;
    ++running_;
    const QStringList command = analysis_command(setup_.common_arguments(), waiting.link.url);
    start_worker([command, token = waiting.token, url = waiting.link.url, language = setup_.lang,
                  queue = setup_.queue, engine = setup_.engine] {
        const EngineLaunch launch = engine->launch(command);
        queue->post({LINK_ANSWER_KIND, LinkAnswer{token, analyze_video(launch, 0, url, language)}});
        if (!launch.from_copy)
            engine->prepare();
    });
}

bool LinkBatch::handle(const WorkerMessage& message) {
    const auto* answer =
        message.kind == LINK_ANSWER_KIND ? message.payload_as<LinkAnswer>() : nullptr;
    if (!answer)
        return false;
    const auto found = std::find_if(links_.begin(), links_.end(), [answer](const Waiting& each) {
        return each.token == answer->token;
    });
    if (found == links_.end())
        return true;
    const PendingLink link = found->link;
    links_.erase(found);
    --running_;
    const Language language = setup_.lang.load();
    NewDownloads added = link_downloads(link, answer->answer, language, setup_.explain_failure);
    QString line;
    if (answer->answer.payload_as<AnalysisFailure>())
        line = in_language(language, FAILED).arg(link.url, added.rows.front().error);
    else if (added.rows.empty())
        line = in_language(language, EMPTY_LIST).arg(link.url);
    else if (!added.group)
        line = in_language(language, ADDED).arg(added.rows.front().title);
    if (!line.isEmpty())
        emit log(PREFIX + line);
    downloads_.add(std::move(added));
    _changed(REMOVAL_DELAY);
    if (links_.empty())
        emit log(PREFIX + in_language(language, ALL_DONE));
    start();
    return true;
}

void LinkBatch::_changed(std::chrono::milliseconds delay) {
    if (!pending_write_.isActive() || delay < pending_write_.remainingTimeAsDuration())
        pending_write_.start(delay);
}

// The document is made on the writer's thread from a copy of the links.
void LinkBatch::_write() {
    std::vector<PendingLink> links;
    links.reserve(links_.size());
    for (const Waiting& waiting : links_)
        links.push_back(waiting.link);
    writer_.write([links = std::move(links)] { return pending_links_document(links); });
}

void LinkBatch::flush() {
    if (pending_write_.isActive()) {
        pending_write_.stop();
        _write();
    }
    writer_.wait_until_written();
}
