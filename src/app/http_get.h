#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

class QIODevice;

// A failed request: connection, time-out, error status or a refused scheme.
class HttpError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HttpRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Limit for connecting and for every wait for data.
    std::chrono::milliseconds timeout{20000};
    // Tests add their own certificate authority here; verification stays on.
    std::optional<QSslConfiguration> tls;
};

// An HTTP or HTTPS GET that follows redirects and verifies certificates, for
// worker threads: it runs its own event loop and blocks until the answer is in.
// The body is streamed into `sink` when one is given, else returned. Only http
// and https addresses are fetched. Throws HttpError.
QByteArray http_get(const HttpRequest& request, QIODevice* sink = nullptr);
