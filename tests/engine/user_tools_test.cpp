#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "engine/user_tools.h"
#include "support/files.h"
#include "support/qt_printers.h"

namespace {

constexpr QFile::Permissions EXECUTABLE = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther;
constexpr QFile::Permissions READ_ONLY = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

// What one entry of a tools folder is: a link's target as written, or a file's content.
struct Entry {
    QString link;
    QByteArray content;
    QFile::Permissions permissions;
};

void lay_down(const QString& path, const Entry& entry) {
    if (!entry.link.isEmpty()) {
        ASSERT_TRUE(QFile::link(entry.link, path)) << path.toStdString();
        return;
    }
    write_file(path, entry.content);
    ASSERT_TRUE(QFile::setPermissions(path, entry.permissions)) << path.toStdString();
}

} // namespace

TEST(UserTools, FillsWhatTheUserLacksAndKeepsWhatTheUserHas) {
    struct Case {
        const char* name;
        std::optional<Entry> packaged;
        std::optional<Entry> user_before;
        Entry expected;
        // A copied file must be writable by its owner, so that the engine can replace it.
        QFile::Permissions expected_permissions;
    };
    const Entry zipapp{{}, "#!/usr/bin/env python3\nzipapp 2026.08.19", EXECUTABLE};
    const Entry updated{{}, "#!/usr/bin/env python3\nzipapp 2026.12.01", EXECUTABLE};
    const Entry system_engine{QStringLiteral("/usr/bin/env"), {}, {}};
    const Case cases[] = {
        {"yt-dlp", zipapp, std::nullopt, zipapp, EXECUTABLE},
        {"ffmpeg", system_engine, std::nullopt, system_engine, {}},
        {"ffprobe",
         Entry{QStringLiteral("ffmpeg"), {}, {}},
         std::nullopt,
         Entry{QStringLiteral("ffmpeg"), {}, {}},
         {}},
        {"read-only", Entry{{}, "data", READ_ONLY}, std::nullopt, Entry{{}, "data", READ_ONLY},
         READ_ONLY | QFile::WriteOwner},
        // An engine that updated itself stays as it is.
        {"updated", zipapp, updated, updated, EXECUTABLE},
        // A link copied earlier is renewed once the package ships a file instead...
        {"was-link", zipapp, system_engine, zipapp, EXECUTABLE},
        // ...or a link to somewhere else.
        {"relinked",
         Entry{QStringLiteral("/usr/bin/true"), {}, {}},
         system_engine,
         Entry{QStringLiteral("/usr/bin/true"), {}, {}},
         {}},
        // A link whose target has gone counts as missing.
        {"dangling", zipapp, Entry{QStringLiteral("/nonexistent/yt-dlp"), {}, {}}, zipapp,
         EXECUTABLE},
    };
    QTemporaryDir scratch;
    const QString packaged = scratch.filePath(QStringLiteral("opt/tools"));
    const QString user = scratch.filePath(QStringLiteral("home/.local/share/app/tools"));
    ASSERT_TRUE(QDir().mkpath(packaged));
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        if (c.packaged)
            lay_down(QDir(packaged).filePath(name), *c.packaged);
        if (c.user_before) {
            ASSERT_TRUE(QDir().mkpath(user));
            lay_down(QDir(user).filePath(name), *c.user_before);
        }
    }

    fill_user_tools(packaged, user);

    for (const Case& c : cases) {
        const QFileInfo result(QDir(user).filePath(QString::fromLatin1(c.name)));
        // Every case is looked at, whichever fails first.
        if (!c.expected.link.isEmpty()) {
            EXPECT_TRUE(result.isSymLink()) << c.name;
            // A link's target exactly as written, relative or absolute.
            std::error_code error;
            const std::filesystem::path target = std::filesystem::read_symlink(
                QFile::encodeName(result.filePath()).toStdString(), error);
            EXPECT_EQ(QString::fromStdString(target.string()), c.expected.link) << c.name;
            continue;
        }
        if (!result.isFile() || result.isSymLink()) {
            ADD_FAILURE() << c.name << " is no file of its own";
            continue;
        }
        EXPECT_EQ(read_file(result.filePath()), c.expected.content) << c.name;
        EXPECT_EQ(result.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  c.expected_permissions)
            << c.name;
    }
    // Nothing half-copied is left behind.
    EXPECT_EQ(QDir(user).entryList({QStringLiteral("*.partial")}, QDir::AllEntries | QDir::System),
              QStringList());
}

TEST(UserTools, WithoutAPackagedToolsFolderNothingIsMade) {
    QTemporaryDir scratch;
    const QString user = scratch.filePath(QStringLiteral("user/tools"));
    fill_user_tools(scratch.filePath(QStringLiteral("absent")), user);
    EXPECT_FALSE(QFileInfo::exists(user));
}
