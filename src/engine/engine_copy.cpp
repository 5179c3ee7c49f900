#include "engine/engine_copy.h"

#include <chrono>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "engine/child_process.h"
#include "persistence/file_io.h"

namespace {

// The first line of the engine's single-file form; any other engine runs as it is.
constexpr QByteArrayView ZIPAPP_LINE{"#!/usr/bin/env python3\n"};
// Written last into a copy, so that a copy without it is never run: the copy's name and the
// interpreter that compiled it, one a line.
constexpr QLatin1StringView FINISHED{"finished.txt"};
constexpr QLatin1StringView LOCK{"making.lock"};
// A copy is made under its name followed by this and a unique ending, then renamed.
constexpr QLatin1StringView PARTIAL{".partial-"};
const QString MAKER = QStringLiteral(":/engine/engine_copy_maker.py");
constexpr std::chrono::minutes MAKING_TIMEOUT{10};

bool is_zipapp(const QString& engine) {
    QFile file(engine);
    return file.open(QIODevice::ReadOnly) && file.read(ZIPAPP_LINE.size()) == ZIPAPP_LINE;
}

std::optional<QString> content_key(const QString& engine) {
    QFile file(engine);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

// The python3 that "#!/usr/bin/env python3" starts for the file itself: the first on the
// PATH that a child led by the file's folder has.
QString find_python(const QString& tools) {
    return QStandardPaths::findExecutable(
        QStringLiteral("python3"),
        child_search_path(tools).split(QDir::listSeparator(), Qt::SkipEmptyParts));
}

// The marker goes before the folder, so that a removal cut short leaves no copy that
// looks finished.
void remove_entry(const QFileInfo& entry) {
    if (entry.isDir() && !entry.isSymLink()) {
        QFile::remove(QDir(entry.filePath()).filePath(FINISHED));
        QDir(entry.filePath()).removeRecursively();
    } else {
        QFile::remove(entry.filePath());
    }
}

} // namespace

EngineCopy::EngineCopy(QString engine, QString folder)
    : engine_(std::move(engine))
    , folder_(std::move(folder)) {}

std::optional<EngineCopy::Identity> EngineCopy::_identity() const {
    const QFileInfo info(engine_);
    if (!info.isFile())
        return std::nullopt;
    return Identity{info.size(), info.lastModified().toMSecsSinceEpoch(),
                    info.metadataChangeTime().toMSecsSinceEpoch()};
}

std::optional<QString> EngineCopy::_key() const {
    const std::optional<Identity> identity = _identity();
    if (!identity)
        return std::nullopt;
    {
        const std::lock_guard lock(mutex_);
        if (hashed_ == identity)
            return key_;
    }
    if (!is_zipapp(engine_))
        return std::nullopt;
    std::optional<QString> key = content_key(engine_);
    // A file that changed while it was read is hashed again by the next run.
    if (!key || _identity() != identity)
        return std::nullopt;
    const std::lock_guard lock(mutex_);
    hashed_ = identity;
    key_ = *key;
    return key;
}

std::optional<QString> EngineCopy::_finished_copy(const QString& key) const {
    const QDir copy(QDir(folder_).filePath(key));
    QFile marker(copy.filePath(FINISHED));
    if (!marker.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = marker.readAll().split('\n');
    if (lines.size() != 3 || lines[0] != key.toLatin1() || !lines[2].isEmpty())
        return std::nullopt;
    const QString python = QFile::decodeName(lines[1]);
    if (!QFileInfo(python).isExecutable() ||
        !QFileInfo::exists(copy.filePath(QStringLiteral("__main__.py"))))
        return std::nullopt;
    return python;
}

EngineLaunch EngineCopy::launch(const QStringList& command) const {
    if (folder_.isEmpty() || command.isEmpty() || command.front() != engine_)
        return {.arguments = command};
    const std::optional<QString> key = _key();
    const std::optional<QString> python = key ? _finished_copy(*key) : std::nullopt;
    if (!python)
        return {.arguments = command};
    return {QStringList{*python, QDir(folder_).filePath(*key)} << command.mid(1),
            QFileInfo(engine_).absolutePath(), true};
}

void EngineCopy::prepare() {
    if (folder_.isEmpty())
        return;
    const std::optional<QString> key = _key();
    if (!key || (_finished_copy(*key) && _only_copy_left(*key)))
        return;
    {
        const std::lock_guard lock(mutex_);
        if (failed_key_ == *key)
            return;
    }
    if (!QDir().mkpath(folder_))
        return;
    // Another maker, in this app or another instance of it, is at work: it makes the same
    // copy, or the next run asks again. A lock left by a process that has ended is taken over.
    QLockFile making(QDir(folder_).filePath(LOCK));
    making.setStaleLockTime(0);
    if (!making.tryLock(0))
        return;
    if (!_finished_copy(*key)) {
        remove_entry(QFileInfo(QDir(folder_).filePath(*key)));
        if (!_make(*key)) {
            const std::lock_guard lock(mutex_);
            failed_key_ = *key;
        }
    }
    _remove_all_but(*key);
}

bool EngineCopy::_make(const QString& key) const {
    const QString python = find_python(QFileInfo(engine_).absolutePath());
    QFile maker(MAKER);
    if (python.isEmpty() || !maker.open(QIODevice::ReadOnly))
        return false;
    QTemporaryDir partial(QDir(folder_).filePath(key + PARTIAL + u"XXXXXX"));
    if (!partial.isValid())
        return false;
    try {
        ChildProcess making({python, QStringLiteral("-I"), QStringLiteral("-c"),
                             QString::fromUtf8(maker.readAll()), engine_, key, partial.path()},
                            ChildProcess::Channels::separate, QString(),
                            ChildProcess::Lifetime::app);
        making.start();
        const ChildExit exit = making.wait(MAKING_TIMEOUT);
        if (exit.timed_out || exit.exit_code != 0)
            return false;
        const QList<QByteArray> lines = exit.standard_output.trimmed().split('\n');
        const QByteArray interpreter = lines.back().trimmed();
        if (!QFileInfo(QFile::decodeName(interpreter)).isAbsolute())
            return false;
        if (!replace_file(QDir(partial.path()).filePath(FINISHED),
                          key.toLatin1() + '\n' + interpreter + '\n'))
            return false;
    } catch (const ChildStartError&) {
        return false;
    }
    return QDir(folder_).rename(partial.path(), key);
}

bool EngineCopy::_only_copy_left(const QString& key) const {
    const QStringList entries = QDir(folder_).entryList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry != key && entry != LOCK)
            return false;
    return true;
}

void EngineCopy::_remove_all_but(const QString& key) const {
    const QFileInfoList entries = QDir(folder_).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                              QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (entry.fileName() != key && entry.fileName() != LOCK)
            remove_entry(entry);
}
