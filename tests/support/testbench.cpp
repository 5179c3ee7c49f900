#include "support/testbench.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "support/test_paths.h"

namespace {

// Generating the media the first time takes a few seconds; a cached start takes a fraction
// of one. The bound only stops a broken server from hanging the test.
constexpr int SERVER_START_TIMEOUT_MS = 120000;
constexpr QLatin1StringView LOCAL_HOST{"http://127.0.0.1:"};

} // namespace

QString testbench_title() {
    return QStringLiteral("Test: \"clip\" <1/2> 日本語?");
}

QString testbench_dir() {
    return QString::fromUtf8(TAVRIN_TESTBENCH_DIR);
}

MediaServer::MediaServer(const QStringList& arguments)
    : server_(QStringLiteral("media server"),
              QDir(testbench_dir()).filePath(QStringLiteral("media_server.py")), arguments,
              SERVER_START_TIMEOUT_MS) {}

QString MediaServer::url(const QString& path) const {
    return LOCAL_HOST + QString::number(port()) + path;
}

QString MediaServer::watch_url(const QString& id) const {
    return url(QStringLiteral("/watch/") + id);
}

void use_testbench_plugin() {
    const QByteArray folder = QFile::encodeName(testbench_dir());
    const QByteArray current = qgetenv("PYTHONPATH");
    if (!current.split(':').startsWith(folder))
        qputenv("PYTHONPATH", current.isEmpty() ? folder : QByteArray(folder + ':' + current));
    qputenv("PYTHONDONTWRITEBYTECODE", "1");
}

namespace {

QString tool_path(const QString& app_dir, const QString& tool) {
    return QDir(app_dir).filePath(QStringLiteral("tools/") + tool);
}

bool make_tools_dir(const QString& app_dir) {
    return QDir(app_dir).mkpath(QStringLiteral("tools"));
}

// QFile::remove unlinks, so a link to a system executable goes, never its target.
bool clear_tool(const QString& path) {
    const QFileInfo info(path);
    if (!info.isSymLink() && !info.exists())
        return true;
    return QFile::remove(path);
}

} // namespace

QString test_engine() {
    const QString chosen = qEnvironmentVariable("TAVRIN_TEST_ENGINE");
    const QFileInfo engine(chosen.isEmpty() ? QString::fromUtf8(TAVRIN_BUILT_ENGINE) : chosen);
    return engine.isFile() ? engine.absoluteFilePath() : QString();
}

bool link_real_tools(const QString& app_dir) {
    if (!make_tools_dir(app_dir))
        return false;
    for (const QString& tool :
         {QStringLiteral("yt-dlp"), QStringLiteral("ffmpeg"), QStringLiteral("ffprobe")}) {
        const QString real =
            tool == u"yt-dlp" ? test_engine() : QStandardPaths::findExecutable(tool);
        const QString link = tool_path(app_dir, tool);
        if (real.isEmpty() || !clear_tool(link) || !QFile::link(real, link))
            return false;
    }
    return true;
}

bool write_fake_tool(const QString& app_dir, const QString& tool, const QByteArray& body) {
    const QString path = tool_path(app_dir, tool);
    if (!make_tools_dir(app_dir) || !clear_tool(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray script = "#!/bin/sh\n" + body + '\n';
    if (file.write(script) != script.size())
        return false;
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                               QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                               QFile::ExeOther);
}

ToolRun run_tool(const QString& program, const QStringList& arguments, int timeout_ms,
                 const QString& working_dir) {
    ToolRun run;
    QProcess process;
    if (!working_dir.isEmpty())
        process.setWorkingDirectory(working_dir);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return run;
    process.closeWriteChannel();
    if (!process.waitForFinished(timeout_ms)) {
        process.kill();
        process.waitForFinished();
    } else {
        run.finished = process.exitStatus() == QProcess::NormalExit;
        run.exit_code = process.exitCode();
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QStringList stream_summary(const QString& media) {
    const ToolRun run =
        run_tool(QStringLiteral("ffprobe"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                  QStringLiteral("json"), QStringLiteral("-show_streams"), media});
    QStringList streams;
    if (!run.finished || run.exit_code != 0)
        return streams;
    const QJsonArray list = QJsonDocument::fromJson(run.out).object().value(u"streams").toArray();
    for (const auto& stream : list)
        streams << stream[u"codec_type"].toString() + u':' + stream[u"codec_name"].toString();
    return streams;
}
