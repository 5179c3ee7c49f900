#include "release_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>

#include "support/files.h"

namespace {

constexpr int SERVER_START_TIMEOUT_MS = 30000;

// Runs openssl to completion; an empty text when it succeeded, else what went wrong.
QString openssl(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted() || !process.waitForFinished(60000))
        return QStringLiteral("openssl did not run: ") + process.errorString();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("openssl ") + arguments.join(u' ') + QStringLiteral(" failed: ") +
               QString::fromLocal8Bit(process.readAll());
    return {};
}

} // namespace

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
        files.error = openssl(step);
        if (!files.error.isEmpty())
            break;
    }
    return files;
}

QString latest_release_path(const QString& repo) {
    return QStringLiteral("/repos/") + repo + QStringLiteral("/releases/latest");
}

QByteArray release_body(const QString& tag, const QString& page) {
    QJsonObject release{{QStringLiteral("id"), 1}, {QStringLiteral("draft"), false}};
    if (!tag.isEmpty())
        release.insert(QStringLiteral("tag_name"), tag);
    if (!page.isEmpty())
        release.insert(QStringLiteral("html_url"), page);
    return QJsonDocument(release).toJson(QJsonDocument::Compact);
}

ReleaseServer::ReleaseServer(const std::map<QString, ServerAnswer>& routes,
                             const std::optional<TestCertificates>& tls, bool hold)
    : scheme_(tls ? QStringLiteral("https") : QStringLiteral("http")) {
    QJsonObject table;
    for (const auto& [path, answer] : routes) {
        QJsonObject headers;
        for (const auto& [name, value] : answer.headers)
            headers.insert(name, value);
        table.insert(path, QJsonObject{{QStringLiteral("status"), answer.status},
                                       {QStringLiteral("body_base64"),
                                        QString::fromLatin1(answer.body.toBase64())},
                                       {QStringLiteral("headers"), headers}});
    }
    const QString routes_file = dir_.filePath(QStringLiteral("routes.json"));
    write_file(routes_file, QJsonDocument(table).toJson());

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        error_ = QStringLiteral("python3 is not on PATH");
        return;
    }
    QStringList arguments{
        QStringLiteral("-B"),       QString::fromUtf8(TAVRIN_RELEASE_SERVER),
        QStringLiteral("--routes"), routes_file,
        QStringLiteral("--log"),    dir_.filePath(QStringLiteral("requests.jsonl"))};
    if (hold)
        arguments << QStringLiteral("--hold-until") << dir_.filePath(QStringLiteral("release"));
    if (tls)
        arguments << QStringLiteral("--cert") << tls->server_cert << QStringLiteral("--key")
                  << tls->server_key;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(python, arguments);
    if (!process_.waitForStarted()) {
        error_ = QStringLiteral("release server did not start: ") + process_.errorString();
        return;
    }
    const QDeadlineTimer deadline(SERVER_START_TIMEOUT_MS);
    while (!process_.canReadLine() && process_.state() == QProcess::Running &&
           !deadline.hasExpired())
        process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    const QByteArray line = process_.readLine().trimmed();
    bool number = false;
    const int port = line.startsWith("PORT ") ? line.mid(5).toInt(&number) : 0;
    if (!number || port <= 0 || port > 65535) {
        error_ =
            QStringLiteral("release server did not report its port: ") + QString::fromUtf8(line);
        return;
    }
    port_ = port;
}

ReleaseServer::~ReleaseServer() {
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished();
}

QString ReleaseServer::base() const {
    return scheme_ + QStringLiteral("://127.0.0.1:") + QString::number(port_);
}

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

bool ReleaseServer::wait_for_requests(qsizetype count) const {
    const QDeadlineTimer deadline(SERVER_START_TIMEOUT_MS);
    while (requests().size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

void ReleaseServer::release_answers() {
    write_file(dir_.filePath(QStringLiteral("release")), "go");
}
