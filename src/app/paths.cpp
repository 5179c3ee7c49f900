#include "app/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString app_dir() {
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    const QString resolved = executable.canonicalPath();
    return resolved.isEmpty() ? executable.absolutePath() : resolved;
}

QString executable_name(const QString& base) {
#ifdef _WIN32
    return base + u".exe";
#else
    return base;
#endif
}

AppPaths::AppPaths(const QString& application_dir) {
    const QDir dir(application_dir);
    TOOLS_DIR = dir.filePath(QStringLiteral("tools"));
    const QDir tools(TOOLS_DIR);
    YT_DLP = tools.filePath(executable_name(QStringLiteral("yt-dlp")));
    FFMPEG = tools.filePath(executable_name(QStringLiteral("ffmpeg")));
    FFPROBE = tools.filePath(executable_name(QStringLiteral("ffprobe")));
    EXTERNAL_PLUGINS = dir.filePath(QStringLiteral("plugins"));
    LICENSES_DIR = dir.filePath(QStringLiteral("licenses"));
    icon_path = dir.filePath(QStringLiteral("assets/tavrin.ico"));
    config_dir = dir.absolutePath();
    config_path = dir.filePath(QStringLiteral("settings.json"));
    app_config_path = dir.filePath(QStringLiteral("app_config.json"));
    engine_update_stamp = QDir(config_dir).filePath(QStringLiteral("engine_update_check.txt"));
}
