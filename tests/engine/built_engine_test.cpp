#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "engine/engine_self_update.h"
#include "support/files.h"
#include "support/qt_printers.h"
#include "support/scratch_app_dir.h"
#include "support/test_paths.h"
#include "support/testbench.h"

// The engine that the build lays out as tools/yt-dlp, and the packer that makes it.

namespace {

const QString BUILT_ENGINE = QString::fromUtf8(TAVRIN_BUILT_ENGINE);
const QString PACKER = QString::fromUtf8(TAVRIN_ENGINE_PACKER);

std::string text(const QByteArray& bytes) {
    return bytes.toStdString();
}

// Runs Python code with `path` first on sys.path; its standard output, trimmed.
QByteArray python(const QString& path, const QString& code) {
    const ToolRun run =
        run_tool(QStringLiteral("python3"),
                 {QStringLiteral("-B"), QStringLiteral("-c"),
                  QStringLiteral("import sys; sys.path.insert(0, sys.argv[1]); ") + code, path});
    EXPECT_EQ(run.exit_code, 0) << text(run.err);
    return run.out.trimmed();
}

QByteArray zip_names(const QString& archive) {
    return python(archive, QStringLiteral("import zipfile; print(' '.join(zipfile.ZipFile("
                                          "sys.argv[1]).namelist()))"));
}

void write_module(const QString& package, const QString& name, const QByteArray& content) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QDir(package).filePath(name)).path()));
    write_file(QDir(package).filePath(name), content);
}

} // namespace

// A distribution's copy, as Debian's marks itself: packed twice, byte for byte the same file,
// which runs and carries every module, the lazy index included, with the marks cleared.
TEST(EnginePacker, PacksTheReleaseFormWithThePackageMarksCleared) {
    QTemporaryDir scratch;
    const QString package = scratch.filePath(QStringLiteral("yt_dlp"));
    write_module(package, QStringLiteral("__init__.py"),
                 "from .version import VARIANT, UPDATE_HINT, __version__\n"
                 "def main():\n    print(__version__, VARIANT, UPDATE_HINT)\n");
    write_module(package, QStringLiteral("__main__.py"), "import yt_dlp\nyt_dlp.main()\n");
    write_module(package, QStringLiteral("version.py"),
                 "__version__ = '2023.03.04'\n\nVARIANT = 'debian'\n\n"
                 "UPDATE_HINT = ('As yt-dlp has been installed via apt, '\n"
                 "               'you should use that to update.')\n\nCHANNEL = 'stable'\n");
    write_module(package, QStringLiteral("extractor/lazy_extractors.py"), "LAZY = True\n");
    write_module(package, QStringLiteral("extractor/__pycache__/stale.cpython-311.pyc"), "x");

    QByteArray first;
    for (const QString& name : {QStringLiteral("one/yt-dlp"), QStringLiteral("two/yt-dlp")}) {
        const QString output = scratch.filePath(name);
        const ToolRun pack =
            run_tool(QStringLiteral("python3"), {QStringLiteral("-B"), PACKER, package, output});
        ASSERT_EQ(pack.exit_code, 0) << text(pack.err);
        const QByteArray bytes = read_file(output);
        if (first.isEmpty())
            first = bytes;
        EXPECT_EQ(bytes, first) << "the second packing differs";
    }
    const QString engine = scratch.filePath(QStringLiteral("one/yt-dlp"));
    EXPECT_TRUE(first.startsWith("#!/usr/bin/env python3\nPK"));
    EXPECT_TRUE(QFileInfo(engine).isExecutable());
    EXPECT_EQ(text(zip_names(engine)), "__main__.py yt_dlp/__init__.py yt_dlp/__main__.py "
                                       "yt_dlp/extractor/lazy_extractors.py yt_dlp/version.py");
    const ToolRun run = run_tool(engine, {});
    EXPECT_EQ(run.exit_code, 0) << text(run.err);
    EXPECT_EQ(text(run.out), "2023.03.04 None None\n");

    const ToolRun refused =
        run_tool(QStringLiteral("python3"), {QStringLiteral("-B"), PACKER, scratch.path(),
                                             scratch.filePath(QStringLiteral("three/yt-dlp"))});
    EXPECT_NE(refused.exit_code, 0);
    EXPECT_FALSE(QFileInfo::exists(scratch.filePath(QStringLiteral("three/yt-dlp"))));
}

// The engine's own updater judges the laid-out file one it may replace: it names no package
// manager, no source tree and no unofficial build.
TEST(BuiltEngine, IsASingleFileEngineThatMayReplaceItself) {
    ASSERT_TRUE(QFileInfo(BUILT_ENGINE).isFile());
    ASSERT_FALSE(QFileInfo(BUILT_ENGINE).isSymLink());
    const QStringList names = QString::fromUtf8(zip_names(BUILT_ENGINE)).split(u' ');
    QStringList expected{QStringLiteral("__main__.py"), QStringLiteral("yt_dlp/__init__.py"),
                         QStringLiteral("yt_dlp/version.py"), QStringLiteral("yt_dlp/update.py")};
    // The generated index comes along when the source has one, as Debian's does.
    const QString lazy = QStringLiteral("extractor/lazy_extractors.py");
    if (QFileInfo::exists(QDir(QString::fromUtf8(TAVRIN_ENGINE_SOURCE_DIR)).filePath(lazy)))
        expected << QStringLiteral("yt_dlp/") + lazy;
    for (const QString& name : expected)
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    const ToolRun version = run_tool(BUILT_ENGINE, {QStringLiteral("--version")});
    EXPECT_EQ(version.exit_code, 0) << text(version.err);
    EXPECT_TRUE(QString::fromUtf8(version.out.trimmed())
                    .contains(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d{2}\\.\\d{2}"))))
        << text(version.out);
    EXPECT_EQ(text(python(BUILT_ENGINE, QStringLiteral("from yt_dlp import update; "
                                                       "print(update.detect_variant(), "
                                                       "update.is_non_updateable())"))),
              "zip None");
}

// "-U" without a network: the engine reaches for the release server and says it cannot, and
// the attempt counts for the day.
TEST(BuiltEngine, SelfUpdateFailsOnlyForTheUnreachableReleaseServer) {
    ScratchAppDir dir;
    const AppPaths paths(dir.path());
    ASSERT_TRUE(QDir().mkpath(paths.TOOLS_DIR));
    // A copy, so that the build's own file is never the one replaced.
    ASSERT_TRUE(QFile::copy(BUILT_ENGINE, paths.YT_DLP));
    const QDateTime now = QDateTime::currentDateTime();

    const std::optional<QString> line = run_engine_self_update(paths, now);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->startsWith(u"[yt-dlp auto-update] ERROR: ")) << line->toStdString();
    EXPECT_TRUE(line->contains(u"github.com/yt-dlp/yt-dlp")) << line->toStdString();
    for (const char* refusal : {"apt", "package manager", "Update check failed"})
        EXPECT_FALSE(line->contains(QLatin1String(refusal), Qt::CaseInsensitive))
            << refusal << ": " << line->toStdString();
    EXPECT_FALSE(line->contains(u'\n'));
    EXPECT_EQ(read_file(paths.engine_update_stamp).toDouble(),
              static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0);
    EXPECT_EQ(read_file(paths.YT_DLP), read_file(BUILT_ENGINE));

    EXPECT_EQ(run_engine_self_update(paths, now.addSecs(3600)), std::nullopt);
}
