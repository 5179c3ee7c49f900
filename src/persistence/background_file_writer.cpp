#include "persistence/background_file_writer.h"

#include <chrono>

#include <QDir>
#include <QFileInfo>

#include "persistence/file_io.h"

namespace {

constexpr std::chrono::milliseconds FIRST_RETRY{25};
constexpr std::chrono::milliseconds LAST_RETRY{200};

} // namespace

BackgroundFileWriter::BackgroundFileWriter(QString path)
    : path_(std::move(path))
    , thread_([this] { _run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void BackgroundFileWriter::write(std::function<QByteArray()> make) {
    {
        const std::lock_guard lock(mutex_);
        waiting_ = std::move(make);
    }
    changed_.notify_all();
}

void BackgroundFileWriter::wait_until_written() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !waiting_ && !writing_; });
}

void BackgroundFileWriter::_run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || ending_; });
        if (!waiting_)
            return;
        const std::function<QByteArray()> make = std::move(waiting_);
        waiting_ = nullptr;
        writing_ = true;
        lock.unlock();
        const QByteArray content = make();
        // The user's folder of the installed layout may not exist before the first write.
        QDir().mkpath(QFileInfo(path_).absolutePath());
        bool written = replace_file(path_, content);
        lock.lock();
        // On Windows a program that holds the file open for a moment (a virus scanner, a
        // backup) makes the replace fail: it is tried again a few times, unless newer content
        // has come. A failure that lasts is silent, like the settings': the next change writes
        // the whole file.
        for (auto pause = FIRST_RETRY; !written && pause <= LAST_RETRY; pause *= 2) {
            if (changed_.wait_for(lock, pause, [this] { return waiting_ || ending_; }))
                break;
            lock.unlock();
            written = replace_file(path_, content);
            lock.lock();
        }
        writing_ = false;
        changed_.notify_all();
    }
}
