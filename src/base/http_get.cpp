#include "base/http_get.h"

#include <chrono>
#include <string>

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// What the reply may hold unread. Qt stops reading from the connection while this much
// waits, so a fast or endless answer is held back instead of piling up in memory.
constexpr qint64 READ_BUFFER_BYTES = qint64{64} * 1024;
// How often the waiting loop looks at the reply even when no event woke it.
constexpr std::chrono::milliseconds HEARTBEAT{100};

} // namespace

QByteArray http_get(const HttpRequest& request, QIODevice* sink) {
    const QString scheme = request.url.scheme();
    if (scheme != u"http" && scheme != u"https")
        throw HttpError("only http and https addresses are fetched: " +
                        request.url.toDisplayString().toStdString());

    // Made first: on a worker thread it brings the event dispatcher that timers need.
    QEventLoop loop;
    QNetworkAccessManager network;
    // Set on the manager itself, Qt asks the proxy even for this machine's own addresses.
    if (request.proxy)
        network.setProxy(*request.proxy);
    QNetworkRequest get(request.url);
    for (const auto& [name, value] : request.headers)
        get.setRawHeader(name, value);
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::NoLessSafeRedirectPolicy);
    get.setTransferTimeout(static_cast<int>(request.timeout.count()));
    if (request.tls)
        get.setSslConfiguration(*request.tls);

    // The reply belongs to `network` and goes with it.
    QNetworkReply* reply = network.get(get);
    reply->setReadBufferSize(READ_BUFFER_BYTES);
    QByteArray body;
    qint64 taken = 0;
    bool write_failed = false;
    bool too_large = false;
    const auto take_available = [&] {
        QByteArray chunk = reply->readAll();
        // Everything up to the limit is taken, nothing past it.
        if (request.max_bytes && taken + chunk.size() > *request.max_bytes) {
            too_large = true;
            chunk.truncate(*request.max_bytes - taken);
        }
        taken += chunk.size();
        if (!sink)
            body += chunk;
        else if (sink->write(chunk) != chunk.size())
            write_failed = true;
    };

    // A timer of this thread wakes the loop at the deadline even when no data comes.
    QDeadlineTimer deadline(QDeadlineTimer::Forever);
    QTimer wake;
    if (request.total_timeout) {
        deadline.setRemainingTime(*request.total_timeout);
        wake.setSingleShot(true);
        wake.start(*request.total_timeout);
    }

    // Windows' event dispatcher can sleep through the reply's last event when it comes close
    // behind the one before (seen under Wine: the whole answer read, then nothing until the
    // deadline); a heartbeat makes the loop look again.
    QTimer heartbeat;
    heartbeat.start(HEARTBEAT);

    // Everything the reply learns arrives as an event from the network thread, so reading
    // after each batch of events sees every chunk. No signal is connected: a connection
    // would be freed by whichever thread last touches the reply, at times the network
    // thread, behind Qt's own locks.
    bool out_of_time = false;
    while (!reply->isFinished()) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
        take_available();
        out_of_time = deadline.hasExpired();
        if (too_large || out_of_time) {
            reply->abort();
            break;
        }
    }
    if (!too_large && !out_of_time)
        take_available();

    if (too_large)
        throw HttpAnswerTooLarge("the answer is longer than " + std::to_string(*request.max_bytes) +
                                 " bytes");
    if (out_of_time)
        throw HttpError("the answer took longer than " +
                        std::to_string(request.total_timeout->count()) + " ms");
    if (reply->error() != QNetworkReply::NoError)
        throw HttpError(reply->errorString().toStdString());
    if (write_failed)
        throw HttpError("the answer could not be written: " + sink->errorString().toStdString());
    return body;
}
