#pragma once

#include <map>
#include <optional>
#include <utility>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/script_server.h"

// How the stand-in release server answers one path.
struct ServerAnswer {
    int status = 200;
    QByteArray body;
    QList<std::pair<QString, QString>> headers;
};

// A certificate authority made for one test, and a certificate for 127.0.0.1 that it signed.
struct TestCertificates {
    QString ca;
    QString server_cert;
    QString server_key;
    QString error; // empty when all three files were made
};

TestCertificates make_test_certificates(const QString& folder);

// "/repos/<repo>/releases/latest", the path the release check asks for.
QString latest_release_path(const QString& repo);

// A JSON release answer with the given members; a member left out when its value is empty.
QByteArray release_body(const QString& tag, const QString& page = QString());

// Runs tests/updates/release_server.py on 127.0.0.1 for the life of the object: each path of
// `routes` answered as given, any other with 404. With certificates it speaks HTTPS only.
// With `hold`, every answer waits until release_answers() has been called.
class ReleaseServer final {
public:
    explicit ReleaseServer(const std::map<QString, ServerAnswer>& routes,
                           const std::optional<TestCertificates>& tls = std::nullopt,
                           bool hold = false);

    bool running() const { return server_.running(); }
    QString error() const { return server_.error(); }
    // "http://127.0.0.1:<port>", or https; no slash at the end.
    QString base() const;
    // Every request so far, in order: {"method", "path", "headers": {name: value}}. Each is
    // written down before it is answered.
    QList<QJsonObject> requests() const;
    // Waits, bounded, until `count` requests have come in.
    bool wait_for_requests(qsizetype count) const;
    void release_answers();

private:
    // Writes the routes into `dir` and gives the server script's arguments.
    static QStringList arguments(const QTemporaryDir& dir,
                                 const std::map<QString, ServerAnswer>& routes,
                                 const std::optional<TestCertificates>& tls, bool hold);

    QTemporaryDir dir_;
    QString scheme_;
    ScriptServer server_;
};
