/*
 * Works out where the program keeps its files. app_dir gives the application folder,
 * installed_user_folders decides between the two layouts from the marker file in it, and AppPaths
 * turns both answers into fixed paths. With no user folders passed, everything stays below the
 * application folder.
 */
#include "base/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString app_dir() {
    // canonicalPath resolves links but is empty when the file cannot be found, so the plain
    // absolute path stands in for it.
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    const QString resolved = executable.canonicalPath();
    return resolved.isEmpty() ? executable.absolutePath() : resolved;
}

std::optional<UserFolders> installed_user_folders(const QString& application_dir) {
    if (!QFileInfo::exists(
            QDir(application_dir).filePath(QString::fromLatin1(INSTALLED_LAYOUT_MARKER))))
        return std::nullopt;
    return UserFolders{QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
                       QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                       QStandardPaths::writableLocation(QStandardPaths::CacheLocation)};
}

QString executable_name(const QString& base) {
#ifdef _WIN32
    return base + u".exe";
#else
    return base;
#endif
}

// Order matters in the body: TOOLS_DIR takes its portable value from PACKAGED_TOOLS_DIR, and the
// tool and settings paths are built from TOOLS_DIR and config_dir once those are set.
AppPaths::AppPaths(const QString& application_dir, const std::optional<UserFolders>& user)
    : installed(user.has_value()) {
    const QDir dir(application_dir);
    PACKAGED_TOOLS_DIR = dir.filePath(QStringLiteral("tools"));
    TOOLS_DIR = user ? QDir(user->data).filePath(QStringLiteral("tools")) : PACKAGED_TOOLS_DIR;
    const QDir tools(TOOLS_DIR);
    YT_DLP = tools.filePath(executable_name(QStringLiteral("yt-dlp")));
    FFMPEG = tools.filePath(executable_name(QStringLiteral("ffmpeg")));
    FFPROBE = tools.filePath(executable_name(QStringLiteral("ffprobe")));
    EXTERNAL_PLUGINS = dir.filePath(QStringLiteral("plugins"));
    LICENSES_DIR = dir.filePath(QStringLiteral("licenses"));
    icon_path = dir.filePath(QStringLiteral("assets/tavrin.ico"));
    app_config_path = dir.filePath(QStringLiteral("app_config.json"));
    config_dir = user ? QDir(user->config).absolutePath() : dir.absolutePath();
    const QDir config(config_dir);
    config_path = config.filePath(QStringLiteral("settings.json"));
    engine_update_stamp = config.filePath(QStringLiteral("engine_update_check.txt"));
    // In the portable layout `config` is the application folder, so the history lies beside
    // settings.json there.
    history_path = (user ? QDir(QDir(user->data).absolutePath()) : config)
                       .filePath(QStringLiteral("history.sqlite"));
#ifndef _WIN32
    const QDir cache(user ? QDir(user->cache).absolutePath()
                          : dir.filePath(QStringLiteral("cache")));
    ENGINE_COPIES_DIR = cache.filePath(QStringLiteral("engine"));
#endif
}
