/*
 * Gives the update tests a local HTTP or HTTPS server, run as a child script, and short-lived
 * certificates made by the openssl command. The test and the script talk through one temporary
 * folder: the routes go in as JSON before the script starts, the requests come back as lines of a
 * log, and a file named release lets held answers go. For HTTPS, the certificates must be made
 * first and handed to the constructor.
 */
#include "release_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

#include "support/files.h"
#include "support/test_paths.h"

namespace {

// Bounds both the wait for the script to start and the wait for requests to come in.
constexpr int SERVER_START_TIMEOUT_MS = 30000;

// Runs openssl to completion; an empty text when it succeeded, else what went wrong.
QString openssl(const QStringList& arguments) {
    QProcess process;
    // Error text on stderr then lands in readAll() with the rest, so a failed step reports its
    // cause.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    // These come before the exit code, which means nothing for a process that never started or has
    // not ended. A run that takes over a minute counts as failed.
    if (!process.waitForStarted() || !process.waitForFinished(60000))
        return QStringLiteral("openssl did not run: ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("openssl ") + arguments.join(u' ') + QStringLiteral(" failed: ") +
               QString::fromLocal8Bit(process.readAll());
    return {};
}

} // namespace

// Makes the files in three openssl runs: a self-signed authority, a key and signing request for
// the server, then the authority's signature on that request. The paths are filled in even when a
// run fails, so look at `error` before using them.
TestCertificates make_test_certificates(const QString& folder) {
    const QDir dir(folder);
    TestCertificates files{dir.filePath(QStringLiteral("ca.pem")),
                           dir.filePath(QStringLiteral("server.pem")),
                           dir.filePath(QStringLiteral("server.key")),
                           {}};
    const QString ca_key = dir.filePath(QStringLiteral("ca.key"));
    const QString request = dir.filePath(QStringLiteral("server.csr"));
    const QString extensions = dir.filePath(QStringLiteral("server.ext"));
    write_file(extensions, "basicConstraints=critical,CA:FALSE\n"
                           "keyUsage=critical,digitalSignature\n"
                           "extendedKeyUsage=serverAuth\n"
                           "subjectAltName=IP:127.0.0.1\n");
    // -nodes leaves the private keys unencrypted, so the signing step can read ca.key without
    // asking for a passphrase.
    const QStringList ec_key{QStringLiteral("-newkey"), QStringLiteral("ec"),
                             QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"),
                             QStringLiteral("-nodes")};
    const QList<QStringList> steps{
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")}
            << ec_key
            << QStringList{QStringLiteral("-keyout"), ca_key, QStringLiteral("-out"), files.ca,
                           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=Tavrin Test CA"), QStringLiteral("-addext"),
                           QStringLiteral("basicConstraints=critical,CA:TRUE"),
                           QStringLiteral("-addext"),
                           QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
        QStringList{QStringLiteral("req")}
            << ec_key
            << QStringList{QStringLiteral("-keyout"), files.server_key, QStringLiteral("-out"),
                           request, QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
        QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                    QStringLiteral("-CA"), files.ca, QStringLiteral("-CAkey"), ca_key,
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-extfile"), extensions, QStringLiteral("-out"),
                    files.server_cert},
    };
    for (const QStringList& step : steps) {
        // Each step reads files made by the ones before, so the first failure ends the loop and
        // its text stays in `error`. After three good steps it is empty.
        files.error = openssl(step);
        if (!files.error.isEmpty())
            break;
    }
    return files;
}

QString latest_release_path(const QString& repo) {
    return QStringLiteral("/repos/") + repo + QStringLiteral("/releases/latest");
}

// With tag "v1" and no page the body is {"draft":false,"id":1,"tag_name":"v1"}, since QJsonObject
// keeps its keys sorted.
QByteArray release_body(const QString& tag, const QString& page) {
    QJsonObject release{{QStringLiteral("id"), 1}, {QStringLiteral("draft"), false}};
    if (!tag.isEmpty())
        release.insert(QStringLiteral("tag_name"), tag);
    if (!page.isEmpty())
        release.insert(QStringLiteral("html_url"), page);
    return QJsonDocument(release).toJson(QJsonDocument::Compact);
}

// Not a plain getter: it writes routes.json, which has to be there before the script is started
// with these arguments.
QStringList ReleaseServer::arguments(const QTemporaryDir& dir,
                                     const std::map<QString, ServerAnswer>& routes,
                                     const std::optional<TestCertificates>& tls, bool hold) {
    QJsonObject table;
    for (const auto& [path, answer] : routes) {
        // A JSON object holds one value per name, so a header listed twice keeps only its last
        // value.
        QJsonObject headers;
        for (const auto& [name, value] : answer.headers)
            headers.insert(name, value);
        // A body may hold bytes that are not valid text, which a JSON string cannot carry; base64
        // is plain ASCII.
        table.insert(path, QJsonObject{{QStringLiteral("status"), answer.status},
                                       {QStringLiteral("body_base64"),
                                        QString::fromLatin1(answer.body.toBase64())},
                                       {QStringLiteral("headers"), headers}});
    }
    const QString routes_file = dir.filePath(QStringLiteral("routes.json"));
    write_file(routes_file, QJsonDocument(table).toJson());

    QStringList arguments{QStringLiteral("--routes"), routes_file, QStringLiteral("--log"),
                          dir.filePath(QStringLiteral("requests.jsonl"))};
    // Only the path is passed here. The file itself is made later, by release_answers().
    if (hold)
        arguments << QStringLiteral("--hold-until") << dir.filePath(QStringLiteral("release"));
    if (tls)
        arguments << QStringLiteral("--cert") << tls->server_cert << QStringLiteral("--key")
                  << tls->server_key;
    return arguments;
}

// Members are initialised in the order they are declared, so dir_ must stay above server_:
// arguments() writes into the folder. On destruction the server then goes before its folder does.
ReleaseServer::ReleaseServer(const std::map<QString, ServerAnswer>& routes,
                             const std::optional<TestCertificates>& tls, bool hold)
    : scheme_(tls ? QStringLiteral("https") : QStringLiteral("http"))
    , server_(QStringLiteral("release server"), QString::fromUtf8(TAVRIN_RELEASE_SERVER),
              arguments(dir_, routes, tls, hold), SERVER_START_TIMEOUT_MS) {}

QString ReleaseServer::base() const {
    return scheme_ + QStringLiteral("://127.0.0.1:") + QString::number(server_.port());
}

// Reads the whole log again on each call. "a\nb\n" splits into a, b and an empty piece and gives
// two requests; "a\nb" gives one, as b may be half written. split() returns at least one piece, so
// there is one to remove.
QList<QJsonObject> ReleaseServer::requests() const {
    QList<QJsonObject> requests;
    QList<QByteArray> lines =
        read_file(dir_.filePath(QStringLiteral("requests.jsonl"))).split('\n');
    // The last piece is empty, or a line still being written.
    lines.removeLast();
    for (const QByteArray& line : lines)
        requests << QJsonDocument::fromJson(line).object();
    return requests;
}

// Counts from the server's start, not from this call, and more than `count` is also enough. It
// sleeps without running an event loop, so a request that needs this thread's event loop makes no
// progress meanwhile.
bool ReleaseServer::wait_for_requests(qsizetype count) const {
    const QDeadlineTimer deadline(SERVER_START_TIMEOUT_MS);
    while (requests().size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

// The file stays in place, so later answers are not held either. It matters only to a server made
// with `hold`.
void ReleaseServer::release_answers() {
    write_file(dir_.filePath(QStringLiteral("release")), "go");
}
