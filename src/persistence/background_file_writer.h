#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <QByteArray>
#include <QString>

// Replaces one file from a thread of its own, so that the caller never waits on the disk nor on
// making the content: it hands over what makes it, which runs on that thread. Only the latest
// counts: what is handed over while a write is under way replaces whatever was still waiting.
// Every write is an atomic replace (see replace_file); a failed one is tried again for a
// moment.
class BackgroundFileWriter final {
public:
    explicit BackgroundFileWriter(QString path);
    // Writes what is still waiting, then ends the thread.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // `make` runs on the writer's thread: it must hold copies of what it reads.
    void write(std::function<QByteArray()> make);
    // Returns once everything handed over is on disk.
    void wait_until_written();

private:
    void _run();

    const QString path_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<QByteArray()> waiting_;
    bool writing_ = false;
    bool ending_ = false;
    std::thread thread_;
};
