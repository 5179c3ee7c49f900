#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "app/paths.h"
#include "support/qt_printers.h"

TEST(Paths, EverythingLiesBesideTheApplicationDirectory) {
    const AppPaths paths(QStringLiteral("/opt/tavrin"));
    EXPECT_EQ(paths.TOOLS_DIR, u"/opt/tavrin/tools");
    EXPECT_EQ(paths.YT_DLP, u"/opt/tavrin/tools/yt-dlp");
    EXPECT_EQ(paths.FFMPEG, u"/opt/tavrin/tools/ffmpeg");
    EXPECT_EQ(paths.FFPROBE, u"/opt/tavrin/tools/ffprobe");
    EXPECT_EQ(paths.EXTERNAL_PLUGINS, u"/opt/tavrin/plugins");
    EXPECT_EQ(paths.LICENSES_DIR, u"/opt/tavrin/licenses");
    EXPECT_EQ(paths.icon_path, u"/opt/tavrin/assets/tavrin.ico");
    EXPECT_EQ(paths.config_dir, u"/opt/tavrin");
    EXPECT_EQ(paths.config_path, u"/opt/tavrin/settings.json");
    EXPECT_EQ(paths.app_config_path, u"/opt/tavrin/app_config.json");
    EXPECT_EQ(paths.engine_update_stamp, u"/opt/tavrin/engine_update_check.txt");
}

TEST(Paths, ApplicationDirectoryIsTheExecutablesResolvedFolderNotTheWorkingFolder) {
    const QString expected =
        QFileInfo(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
            .absolutePath();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QDir::rootPath());
    EXPECT_EQ(app_dir(), expected);
    QDir::setCurrent(previous);
}
