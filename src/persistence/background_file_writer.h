#pragma once

#include <chrono>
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
// Every write is an atomic replace (see replace_file). A failed one is tried again after a
// pause that grows with each failure, until it succeeds or newer content takes its place.
class BackgroundFileWriter final {
public:
    // Told on the writer's thread when the file cannot be written, the quick tries failed too
    // (the system's reason), and when it is written again after that (nothing): once each, not
    // at every try.
    using Report = std::function<void(const std::optional<QString>& failure)>;

    explicit BackgroundFileWriter(QString path, Report report = {});
    // Tries once more what is still waiting or failed, then ends the thread; it tells nothing.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    // `make` runs on the writer's thread: it must hold copies of what it reads.
    void write(std::function<QByteArray()> make);
    // Returns once everything handed over is on disk, or its first few tries, a moment apart,
    // have failed.
    void wait_until_written();

private:
    void _run();
    // One try of `content`, the lock released meanwhile; what follows from its outcome.
    void _try(std::unique_lock<std::mutex>& lock, const QByteArray& content);

    const QString path_;
    const Report report_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<QByteArray()> waiting_;
    // The content whose write failed, tried again at `next_try_` unless newer content comes.
    std::optional<QByteArray> failed_;
    std::chrono::steady_clock::time_point next_try_;
    // The failed tries since the last write that succeeded.
    int failures_ = 0;
    // The failure has been reported and its end not yet.
    bool told_ = false;
    bool writing_ = false;
    bool ending_ = false;
    std::thread thread_;
};
