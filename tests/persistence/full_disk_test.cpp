// replace_file and the list's writer on a file system filled to the brim: a small tmpfs that
// tests/support/small-disk-run mounts in a mount namespace of the test's own (Linux, and the
// Windows build under a Wine server started in that namespace).
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <vector>

#ifdef _WIN32
#include <winerror.h>
#else
#include <cerrno>
#endif

#include <QDir>
#include <QFile>

#include "persistence/background_file_writer.h"
#include "persistence/file_io.h"
#include "support/app_fixture.h"
#include "support/small_disk.h"

namespace {

#ifdef _WIN32
constexpr int DISK_FULL = ERROR_DISK_FULL;
#else
constexpr int DISK_FULL = ENOSPC;
#endif

const QByteArray OLD = QByteArrayLiteral("{\"destination\": \"/srv/動画\"}\n");
#ifndef _WIN32
constexpr QFileDevice::Permissions OLD_PERMISSIONS =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
    QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions OWNER_ONLY = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser;
#endif

QStringList entries(const SmallDisk& disk) {
    return QDir(disk.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                   QDir::Name);
}

// What the writer tells, from its own thread.
class Reports final {
public:
    BackgroundFileWriter::Report callback() {
        return [this](const std::optional<QString>& failure) {
            const std::lock_guard lock(mutex_);
            told_.push_back(failure);
        };
    }
    std::vector<std::optional<QString>> told() const {
        const std::lock_guard lock(mutex_);
        return told_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::optional<QString>> told_;
};

} // namespace

// Qt's own save file took a few bytes into its buffer, wrote them while committing, ignored that
// this failed and moved the empty file over the old one; more than its buffer went straight to
// the disk, where part of it may fit. Every way, the old file stays as it was and nothing is left
// beside it; once there is room, the same replace succeeds.
TEST(ReplaceFileOnAFullDisk, FailsForTheDiskAndLeavesTheOldFileAsItWas) {
    struct Case {
        const char* what;
        qint64 room;
        qsizetype size;
        bool owner_only;
    };
    const Case cases[] = {
        {"a few bytes, which Qt's buffer took in", 0, 200, false},
        {"more than Qt's buffer holds", 0, 100'000, false},
        {"a part that fits, then the rest", 16'384, 100'000, false},
        {"a file for its owner alone", 0, 200, true},
    };
    for (const Case& c : cases) {
        SmallDisk disk;
        ASSERT_EQ(disk.missing(), QString());
        const QString path = disk.file(QStringLiteral("settings.json"));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ASSERT_EQ(old.write(OLD), OLD.size());
        }
#ifndef _WIN32
        ASSERT_TRUE(QFile::setPermissions(path, OLD_PERMISSIONS));
#endif
        ASSERT_TRUE(disk.fill(c.room)) << c.what;
        const QByteArray content(c.size, 'n');

        const FileReplaced refused = replace_file(path, content, c.owner_only);
        EXPECT_FALSE(refused) << c.what;
        EXPECT_EQ(refused.failure, qt_error_string(DISK_FULL)) << c.what;
        EXPECT_EQ(read_whole_file(path), OLD) << c.what;
#ifndef _WIN32
        EXPECT_EQ(QFile::permissions(path), OLD_PERMISSIONS) << c.what;
#endif
        EXPECT_EQ(entries(disk),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("settings.json")}))
            << c.what;

        disk.make_room();
        EXPECT_TRUE(replace_file(path, content, c.owner_only)) << c.what;
        EXPECT_EQ(read_whole_file(path), content) << c.what;
#ifndef _WIN32
        EXPECT_EQ(QFile::permissions(path), c.owner_only ? OWNER_ONLY : OLD_PERMISSIONS) << c.what;
#endif
        EXPECT_EQ(entries(disk), QStringList{QStringLiteral("settings.json")}) << c.what;
    }
}

// The list's writer on a full disk: the failure is told once, however many tries and newer
// contents fail after it; once there is room the newest content is written, with no new change,
// and that is told once too.
TEST(BackgroundFileWriterOnAFullDisk, TriesAgainUntilThereIsRoomAndTellsOnceEachWay) {
    SmallDisk disk;
    ASSERT_EQ(disk.missing(), QString());
    const QString path = disk.file(QStringLiteral("downloads.json"));
    ASSERT_TRUE(replace_file(path, OLD));
    ASSERT_TRUE(disk.fill());
    Reports reports;
    BackgroundFileWriter writer(path, reports.callback());

    writer.write([] { return QByteArrayLiteral("{\"rows\": [1]}"); });
    ASSERT_TRUE(wait_until([&] { return !reports.told().empty(); }, 30000));
    ASSERT_EQ(reports.told().size(), 1U);
    EXPECT_EQ(reports.told()[0], qt_error_string(DISK_FULL));
    // A newer content, tried and failed in its turn: nothing more is told.
    writer.write([] { return QByteArrayLiteral("{\"rows\": [1, 2]}"); });
    writer.wait_until_written();
    EXPECT_EQ(reports.told().size(), 1U);
    EXPECT_EQ(read_whole_file(path), OLD);
    EXPECT_EQ(entries(disk),
              (QStringList{QStringLiteral("downloads.json"), QStringLiteral("filler")}));

    disk.make_room();
    ASSERT_TRUE(wait_until([&] { return reports.told().size() >= 2; }, 30000));
    EXPECT_EQ(reports.told().size(), 2U);
    EXPECT_EQ(reports.told()[1], std::nullopt);
    EXPECT_EQ(read_whole_file(path), QByteArrayLiteral("{\"rows\": [1, 2]}"));
    EXPECT_EQ(entries(disk), QStringList{QStringLiteral("downloads.json")});
}

// A writer that ends while the disk is full tries once more, gives up and ends: the app's close
// does not hang on it, and the old file stays as it was.
TEST(BackgroundFileWriterOnAFullDisk, EndsWithTheOldFileWhenTheDiskStaysFull) {
    SmallDisk disk;
    ASSERT_EQ(disk.missing(), QString());
    const QString path = disk.file(QStringLiteral("downloads.json"));
    ASSERT_TRUE(replace_file(path, OLD));
    ASSERT_TRUE(disk.fill());
    Reports reports;
    {
        BackgroundFileWriter writer(path, reports.callback());
        writer.write([] { return QByteArrayLiteral("{\"rows\": [1]}"); });
        writer.wait_until_written();
        writer.write([] { return QByteArrayLiteral("{\"rows\": [1, 2]}"); });
    }
    EXPECT_EQ(reports.told().size(), 1U);
    EXPECT_EQ(read_whole_file(path), OLD);
    EXPECT_EQ(entries(disk),
              (QStringList{QStringLiteral("downloads.json"), QStringLiteral("filler")}));
}
