#include "app/http_get.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

QByteArray http_get(const HttpRequest& request, QIODevice* sink) {
    const QString scheme = request.url.scheme();
    if (scheme != u"http" && scheme != u"https")
        throw HttpError("only http and https addresses are fetched: " +
                        request.url.toDisplayString().toStdString());

    QNetworkAccessManager network;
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
    QByteArray body;
    bool write_failed = false;
    const auto take_available = [&] {
        const QByteArray chunk = reply->readAll();
        if (!sink)
            body += chunk;
        else if (sink->write(chunk) != chunk.size())
            write_failed = true;
    };
    // Everything the reply learns arrives as an event from the network thread, so reading
    // after each batch of events sees every chunk. No signal is connected: a connection
    // would be freed by whichever thread last touches the reply, at times the network
    // thread, behind Qt's own locks.
    QEventLoop loop;
    while (!reply->isFinished()) {
        loop.processEvents(QEventLoop::WaitForMoreEvents);
        take_available();
    }
    take_available();

    if (reply->error() != QNetworkReply::NoError)
        throw HttpError(reply->errorString().toStdString());
    if (write_failed)
        throw HttpError("the answer could not be written: " + sink->errorString().toStdString());
    return body;
}
