#pragma once

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QString>

// The small file system that tests/support/small-disk-run mounts for the test, in a mount
// namespace of its own, named by TAVRIN_SMALL_DISK. `fill` takes all its room, or all but a
// little, with a file of its own; everything on it is removed when the object ends.
class SmallDisk final {
public:
    SmallDisk()
        : path_(QDir::fromNativeSeparators(qEnvironmentVariable("TAVRIN_SMALL_DISK")))
        , filler_(QDir(path_).filePath(QStringLiteral("filler"))) {}
    ~SmallDisk() { empty(); }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Why there is no small disk to fill; empty when there is one. A test without one fails:
    // it would pass without having met a full disk, or fill the machine's own.
    QString missing() const {
        if (path_.isEmpty())
            return QStringLiteral("TAVRIN_SMALL_DISK is not set: run the test through "
                                  "tests/support/small-disk-run");
#ifndef _WIN32
        const QStorageInfo storage(path_);
        if (storage.rootPath() != path_ || storage.fileSystemType() != "tmpfs" ||
            storage.bytesTotal() > MOST)
            return path_ + QStringLiteral(" is not a small tmpfs of its own");
#endif
        return {};
    }

    QString path() const {
        return path_;
    }
    QString file(const QString& name) const {
        return QDir(path_).filePath(name);
    }

    // Takes all the room there is but about `room` bytes. False when the disk never filled up
    // within a small disk's size.
    bool fill(qint64 room = 0) {
        if (!filler_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        // Ever smaller pieces, down to a byte: the last page of the file system is taken too.
        for (const qint64 piece : {qint64{1} << 20, qint64{1} << 12, qint64{1}}) {
            const QByteArray bytes(piece, 'f');
            while (filler_.size() < MOST && filler_.write(bytes) == piece) {
            }
        }
        const qint64 size = filler_.size();
        filler_.close();
        const bool kept = room == 0 || filler_.resize(size - room);
        return size < MOST && kept;
    }

    // Gives all the room back.
    void make_room() {
        filler_.remove();
    }

    // Removes everything on the disk.
    void empty() {
        if (path_.isEmpty())
            return;
        const QDir disk(path_);
        for (const QFileInfo& entry : disk.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    }

private:
    // More than small-disk-run's tmpfs holds.
    static constexpr qint64 MOST = qint64{64} << 20;

    QString path_;
    QFile filler_;
};
