#pragma once

#include <optional>

#include <QString>

// The folder of the running executable, symbolic links resolved; never the
// working folder.
QString app_dir();

// The file the Debian package lays beside the executable, and only that package: its
// presence makes the installed layout. The portable folder and archive never hold it.
inline constexpr char INSTALLED_LAYOUT_MARKER[] = "installed_layout";

// A user's own folders for the installed layout, where that user may write.
struct UserFolders {
    QString config; // settings and the engine update stamp
    QString data;   // the tools the engine may replace itself in, and the history
    QString cache;  // what can be made again, such as the engine's compiled copy
};

// The calling user's folders when the program in `application_dir` was installed from
// the package; nothing for the portable layout.
std::optional<UserFolders> installed_user_folders(const QString& application_dir);

// Every file and folder the program uses, derived from one application directory.
// Portable layout: all of it beside the executable. Installed layout: the user's
// settings, engine update stamp, tools and cache in the user's folders; the publisher's
// configuration, licences, icon and plug-ins beside the executable. Nothing here is created.
struct AppPaths {
    explicit AppPaths(const QString& application_dir,
                      const std::optional<UserFolders>& user = std::nullopt);

    bool installed;
    // The tools/ beside the executable; in the installed layout TOOLS_DIR is filled from it.
    QString PACKAGED_TOOLS_DIR;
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
    // The history of saved files: beside the settings, or among the user's data.
    QString history_path;
    // Where the engine file's compiled copy is kept; empty where the engine is a native
    // executable (Windows), which has nothing to copy.
    QString ENGINE_COPIES_DIR;
};

// A tool's executable name: "yt-dlp.exe" on Windows, "yt-dlp" elsewhere.
QString executable_name(const QString& base);
