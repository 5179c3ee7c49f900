#pragma once

#include <QString>

// The folder of the running executable, symbolic links resolved; never the
// working folder.
QString app_dir();

// Every file and folder the program keeps beside itself, derived from one
// application directory. Nothing here is created.
struct AppPaths {
    explicit AppPaths(const QString& application_dir);

    QString TOOLS_DIR;
    QString YT_DLP;
    QString FFMPEG;
    QString FFPROBE;
    QString EXTERNAL_PLUGINS;
    QString LICENSES_DIR;
    QString icon_path;
    QString config_dir;
    QString config_path;
    QString app_config_path;
    QString engine_update_stamp;
};

// A tool's executable name: "yt-dlp.exe" on Windows, "yt-dlp" elsewhere.
QString executable_name(const QString& base);
