#pragma once

#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

class QIODevice;

// A failed request: connection, time-out, error status or a refused scheme.
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An answer longer than the request allows; the transfer was cut off.
class HttpAnswerTooLarge final : public HttpError {
public:
    using HttpError::HttpError;
};

struct HttpRequest {
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // Limit for connecting and for every wait for data.
    std::chrono::milliseconds timeout{20000};
    // Tests add their own certificate authority here; verification stays on.
    std::optional<QSslConfiguration> tls;
    // The most body bytes taken; a longer answer throws HttpAnswerTooLarge. None: no limit.
    std::optional<qint64> max_bytes;
    // Limit for the whole transfer, however steadily data arrives. None: no limit.
    std::optional<std::chrono::milliseconds> total_timeout;
    // The proxy every connection goes through. None: none, whatever the system's settings.
    std::optional<QNetworkProxy> proxy{};
};

// An HTTP or HTTPS GET that follows redirects and verifies certificates, for
// worker threads: it runs its own event loop and blocks until the answer is in.
// The body is streamed into `sink` when one is given, else returned; either way
// at most a small buffer of it is held at a time beyond what is returned. Only
// http and https addresses are fetched. Throws HttpError.
QByteArray http_get(const HttpRequest& request, QIODevice* sink = nullptr);
