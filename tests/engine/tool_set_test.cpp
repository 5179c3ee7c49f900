#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "engine/tool_set.h"
#include "support/scratch_app_dir.h"

using namespace Qt::StringLiterals;

TEST(ToolSet, CookieArguments) {
    struct Case {
        const char* choice;
        Language language;
        QStringList expected;
    };
    const QStringList none;
    const Case cases[] = {
        {"Firefox", Language::en, {"--cookies-from-browser", "firefox"}},
        {"Chrome", Language::ja, {"--cookies-from-browser", "chrome"}},
        {"Edge", Language::en, {"--cookies-from-browser", "edge"}},
        {"None", Language::en, none},
        {"None", Language::ja, none},
        {"使用しない", Language::en, none},
        {"使用しない", Language::ja, none},
        {"Opera", Language::en, none},
        {"firefox", Language::en, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cookie_args(QString::fromUtf8(c.choice), c.language), c.expected) << c.choice;
}

TEST(ToolSet, CommonArgumentsFollowThePluginFolderAndTheCookieChoice) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    const QStringList base{paths.YT_DLP,    "--ignore-config", "--no-playlist", "--ffmpeg-location",
                           paths.TOOLS_DIR, "--encoding",      "utf-8"};
    EXPECT_EQ(common_ytdlp_args(paths, cookie_args("None", Language::en)), base);
    const QStringList firefox{"--cookies-from-browser", "firefox"};
    EXPECT_EQ(common_ytdlp_args(paths, cookie_args("Firefox", Language::en)), base + firefox);

    ASSERT_TRUE(QDir().mkpath(paths.EXTERNAL_PLUGINS));
    const QStringList plugins{"--plugin-dirs", paths.EXTERNAL_PLUGINS};
    const QStringList chrome{"--cookies-from-browser", "chrome"};
    EXPECT_EQ(common_ytdlp_args(paths, cookie_args("使用しない", Language::en)), base + plugins);
    EXPECT_EQ(common_ytdlp_args(paths, cookie_args("Chrome", Language::ja)),
              base + plugins + chrome);

    // Looked for anew at every call; an entry that is no folder is still handed over.
    ASSERT_TRUE(QDir(paths.EXTERNAL_PLUGINS).removeRecursively());
    EXPECT_EQ(common_ytdlp_args(paths, cookie_args("None", Language::en)), base);
    QFile plugin_file(paths.EXTERNAL_PLUGINS);
    ASSERT_TRUE(plugin_file.open(QIODevice::WriteOnly));
    plugin_file.close();
    EXPECT_EQ(common_ytdlp_args(paths, cookie_args("None", Language::en)).size(), 9);

    // The JavaScript runtime's options follow the plug-in folder, before the cookies.
    const QStringList runtime{"--js-runtimes", "deno:" + paths.TOOLS_DIR + "/deno"};
    const QStringList edge{"--cookies-from-browser", "edge"};
    EXPECT_EQ(common_ytdlp_args(paths, cookie_args("Edge", Language::en), runtime),
              base + plugins + runtime + edge);
}

TEST(ToolSet, MissingToolsInOrderWithTheirMessage) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    EXPECT_EQ(missing_tools(paths), QStringList({paths.YT_DLP, paths.FFMPEG, paths.FFPROBE}));

    QDir().mkpath(paths.TOOLS_DIR);
    for (const QString& tool : {paths.YT_DLP, paths.FFMPEG}) {
        QFile file(tool);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(missing_tools(paths), QStringList{paths.FFPROBE});

    const MessageText en = missing_tools_message(Language::en, {paths.FFPROBE});
    EXPECT_EQ(en.title, u"Required files are missing");
    EXPECT_EQ(en.text, u"Required files were not found in the tools folder.\n\n" + paths.FFPROBE +
                           u"\n\nPlease run build_portable.bat again.");
    const MessageText ja = missing_tools_message(Language::ja, {u"/a"_s, u"/b"_s, u"/c"_s});
    EXPECT_EQ(ja.title, u"必要ファイルがありません");
    EXPECT_EQ(ja.text, u"toolsフォルダ内の必要ファイルが見つかりません。\n\n/a\n/b\n/c\n\n"
                       u"build_portable.batをもう一度実行してください。");
}
