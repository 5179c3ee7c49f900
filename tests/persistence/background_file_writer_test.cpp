#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include <QDir>
#include <QTemporaryDir>

#include "persistence/background_file_writer.h"
#include "persistence/file_io.h"

// A replace that fails for a moment, as one does on Windows while another program holds the
// file open, still ends with the content in place: here a folder stands where the file goes
// until just after the first try. Such a failure is not told.
TEST(BackgroundFileWriter, AReplaceThatFailsForAMomentIsTriedAgain) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("downloads.json"));
    ASSERT_TRUE(QDir().mkpath(path));
    std::atomic<int> told{0};
    BackgroundFileWriter writer(path, [&told](const std::optional<QString>&) { ++told; });
    writer.write([] { return QByteArrayLiteral("{\"rows\": []}"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(QDir(path).removeRecursively());
    writer.wait_until_written();
    EXPECT_EQ(read_whole_file(path), QByteArrayLiteral("{\"rows\": []}"));
    EXPECT_EQ(told, 0);
}
