#include "persistence/file_io.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// What the engine already wrote reaches the disk itself, not only the system's cache, so that a
// power cut after the move finds the new content whole.
bool sync_to_disk(int handle) {
#ifdef _WIN32
    return _commit(handle) == 0;
#else
    return ::fsync(handle) == 0;
#endif
}

// Every byte, in as many writes as the system takes. A write that stops short is followed by one
// more, whose refusal carries the reason (a full disk writes what fits, then fails).
bool write_all(QSaveFile& file, const QByteArray& content) {
    for (qsizetype done = 0; done < content.size();) {
        const qint64 written = file.write(content.constData() + done, content.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

std::optional<QByteArray> read_whole_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Unbuffered, so that each write reaches the file at once and its failure is seen: QSaveFile
// writes a buffered rest while it commits and moves the file into place even when that write
// failed; nor does it look at the sync's result. What was written beside is removed when `file`
// goes without a commit.
FileReplaced replace_file(const QString& path, const QByteArray& content, bool owner_only) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {file.errorString()};
    if (owner_only && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {file.errorString()};
    if (!write_all(file, content) || !file.flush())
        return {file.errorString()};
    if (!sync_to_disk(file.handle()))
        return {qt_error_string()};
    if (!file.commit())
        return {file.errorString()};
    return {};
}

QString free_name(const QDir& folder, const QString& stem, const QString& suffix) {
    QString name = stem + suffix;
    for (int more = 2; QFileInfo::exists(folder.filePath(name)); ++more)
        name = stem + u'-' + QString::number(more) + suffix;
    return name;
}

std::optional<QString> set_aside_damaged(const QString& path, const QString& stem,
                                         const QDateTime& now) {
    const QDir folder = QFileInfo(path).dir();
    const QString name = free_name(folder, stem + u".damaged-" + now.toString(u"yyyyMMdd-HHmmss"),
                                   QStringLiteral(".json"));
    if (!QFile::rename(path, folder.filePath(name)))
        return std::nullopt;
    return name;
}
