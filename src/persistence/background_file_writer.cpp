#include "persistence/background_file_writer.h"

#include <QDir>
#include <QFileInfo>

#include "persistence/file_io.h"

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
        // A failed write is silent, like the settings': the next change writes the whole list.
        // The user's folder of the installed layout may not exist before the first write.
        QDir().mkpath(QFileInfo(path_).absolutePath());
        replace_file(path_, content);
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}
