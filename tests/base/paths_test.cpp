/*
 * Checks where the program looks for its files in its two layouts. Given only the application
 * directory, AppPaths puts everything beneath it; given user folders as well, it moves the files
 * that change into those. The later tests cover how the layout is chosen, by a marker file in the
 * application directory, and how that directory is found. The expected paths are fixed strings,
 * with small helpers for what differs on Windows.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "base/paths.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/scratch_app_dir.h"

using namespace Qt::StringLiterals;

namespace {

// Windows' tools carry ".exe"; its engine is a native program, with no compiled copy to keep.
#ifdef _WIN32
QString tool(const char16_t* path) {
    return QString::fromUtf16(path) + u".exe";
}
// The folder is ignored and the result is empty, so on Windows both layouts must leave
// ENGINE_COPIES_DIR empty.
QString copies(const char16_t*) {
    return {};
}
#else
QString tool(const char16_t* path) {
    return QString::fromUtf16(path);
}
QString copies(const char16_t* folder) {
    return QString::fromUtf16(folder);
}
#endif

} // namespace

TEST(Paths, EverythingLiesBesideTheApplicationDirectory) {
    const AppPaths paths(QStringLiteral("/opt/tavrin"));
    EXPECT_EQ(paths.TOOLS_DIR, u"/opt/tavrin/tools");
    EXPECT_EQ(paths.YT_DLP, tool(u"/opt/tavrin/tools/yt-dlp"));
    EXPECT_EQ(paths.FFMPEG, tool(u"/opt/tavrin/tools/ffmpeg"));
    EXPECT_EQ(paths.FFPROBE, tool(u"/opt/tavrin/tools/ffprobe"));
    EXPECT_EQ(paths.EXTERNAL_PLUGINS, u"/opt/tavrin/plugins");
    EXPECT_EQ(paths.LICENSES_DIR, u"/opt/tavrin/licenses");
    EXPECT_EQ(paths.icon_path, u"/opt/tavrin/assets/tavrin.ico");
    EXPECT_EQ(paths.config_dir, u"/opt/tavrin");
    EXPECT_EQ(paths.config_path, u"/opt/tavrin/settings.json");
    EXPECT_EQ(paths.app_config_path, u"/opt/tavrin/app_config.json");
    EXPECT_EQ(paths.engine_update_stamp, u"/opt/tavrin/engine_update_check.txt");
    EXPECT_EQ(paths.history_path, u"/opt/tavrin/history.sqlite");
    EXPECT_EQ(paths.ENGINE_COPIES_DIR, copies(u"/opt/tavrin/cache/engine"));
}

// Settings and the update stamp go to the config folder, the tools in use and the history to the
// data folder, and engine copies to the cache. The rest stays in the application directory,
// including app_config.json, despite its likeness to the settings.
TEST(Paths, InstalledLayoutKeepsOnlyTheUsersFilesInTheUsersFolders) {
    struct Case {
        const char* field;
        // A pointer to member lets one loop read a different field of the same object for each
        // row.
        QString AppPaths::*member;
        QString expected;
    };
    const Case cases[] = {
        {"TOOLS_DIR", &AppPaths::TOOLS_DIR, u"/home/u/data/tools"_s},
        {"PACKAGED_TOOLS_DIR", &AppPaths::PACKAGED_TOOLS_DIR, u"/opt/tavrin/tools"_s},
        {"YT_DLP", &AppPaths::YT_DLP, tool(u"/home/u/data/tools/yt-dlp")},
        {"FFMPEG", &AppPaths::FFMPEG, tool(u"/home/u/data/tools/ffmpeg")},
        {"FFPROBE", &AppPaths::FFPROBE, tool(u"/home/u/data/tools/ffprobe")},
        {"EXTERNAL_PLUGINS", &AppPaths::EXTERNAL_PLUGINS, u"/opt/tavrin/plugins"_s},
        {"LICENSES_DIR", &AppPaths::LICENSES_DIR, u"/opt/tavrin/licenses"_s},
        {"icon_path", &AppPaths::icon_path, u"/opt/tavrin/assets/tavrin.ico"_s},
        {"config_dir", &AppPaths::config_dir, u"/home/u/config"_s},
        {"config_path", &AppPaths::config_path, u"/home/u/config/settings.json"_s},
        {"app_config_path", &AppPaths::app_config_path, u"/opt/tavrin/app_config.json"_s},
        {"engine_update_stamp", &AppPaths::engine_update_stamp,
         u"/home/u/config/engine_update_check.txt"_s},
        {"history_path", &AppPaths::history_path, u"/home/u/data/history.sqlite"_s},
        {"ENGINE_COPIES_DIR", &AppPaths::ENGINE_COPIES_DIR, copies(u"/home/u/cache/engine")},
    };
    // Both objects get the same application directory, so they differ only through the user
    // folders.
    const AppPaths installed(QStringLiteral("/opt/tavrin"),
                             UserFolders{QStringLiteral("/home/u/config"),
                                         QStringLiteral("/home/u/data"),
                                         QStringLiteral("/home/u/cache")});
    const AppPaths portable(QStringLiteral("/opt/tavrin"));
    EXPECT_TRUE(installed.installed);
    EXPECT_FALSE(portable.installed);
    // Without user folders the packaged tools are the ones in use. Installed, the two part:
    // /opt/tavrin/tools and /home/u/data/tools.
    EXPECT_EQ(portable.PACKAGED_TOOLS_DIR, portable.TOOLS_DIR);
    for (const Case& c : cases)
        EXPECT_EQ(installed.*c.member, c.expected) << c.field;
}

TEST(Paths, OnlyThePackagesMarkerMakesTheInstalledLayout) {
    ScratchAppDir dir;
    // Asked before the marker exists, so the answer further down can only come from the marker.
    EXPECT_FALSE(installed_user_folders(dir.path()).has_value());
    // The file is written empty: its presence alone decides, not its content.
    write_file(dir.file(QString::fromLatin1(INSTALLED_LAYOUT_MARKER)), "");
    const std::optional<UserFolders> user = installed_user_folders(dir.path());
    ASSERT_TRUE(user.has_value());
    // The expected folders are asked from Qt at run time, since they depend on the platform, the
    // user and the application's name.
    EXPECT_EQ(user->config, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    EXPECT_EQ(user->data, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    EXPECT_EQ(user->cache, QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

TEST(Paths, ApplicationDirectoryIsTheExecutablesResolvedFolderNotTheWorkingFolder) {
    // Links must be resolved before the file name is cut off; the other way round, a linked
    // executable would give the folder of the link.
    const QString expected =
        QFileInfo(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
            .absolutePath();
    // The working folder belongs to the whole process, so it is put back for the tests that run
    // after this one. The check in between is an EXPECT, which lets the restore run even when it
    // fails.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QDir::rootPath());
    EXPECT_EQ(app_dir(), expected);
    QDir::setCurrent(previous);
}
