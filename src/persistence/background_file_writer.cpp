#include "persistence/background_file_writer.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "persistence/file_io.h"

namespace {

// On Windows a program that holds the file open for a moment (a virus scanner, a backup) makes
// the replace fail: the first tries come soon after, and whoever waits until the file is
// written waits for them. A full disk or a folder that refuses writes lasts, and is tried every
// few seconds until the user has made room.
constexpr std::chrono::milliseconds FIRST_PAUSE{25};
constexpr int QUICK_TRIES = 5;
constexpr std::chrono::milliseconds LONGEST_PAUSE{5000};

// The pause after the `failures`th failure in a row: 25 ms, doubled each time, at most 5 s.
std::chrono::milliseconds pause_after(int failures) {
    std::chrono::milliseconds pause = FIRST_PAUSE;
    for (int failure = 1; failure < failures && pause < LONGEST_PAUSE; ++failure)
        pause *= 2;
    return std::min(pause, LONGEST_PAUSE);
}

} // namespace

BackgroundFileWriter::BackgroundFileWriter(QString path, Report report)
    : path_(std::move(path))
    , report_(std::move(report))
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
    changed_.wait(
        lock, [this] { return !waiting_ && !writing_ && (!failed_ || failures_ >= QUICK_TRIES); });
}

void BackgroundFileWriter::_run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        const auto woken = [this] {
            return waiting_ || ending_;
        };
        if (failed_)
            changed_.wait_until(lock, next_try_, woken);
        else
            changed_.wait(lock, woken);
        const bool last = ending_;
        if (waiting_) {
            const std::function<QByteArray()> make = std::move(waiting_);
            waiting_ = nullptr;
            // Whoever waits until it is written waits for this one too.
            writing_ = true;
            lock.unlock();
            const QByteArray content = make();
            lock.lock();
            _try(lock, content);
        } else if (failed_ && (last || std::chrono::steady_clock::now() >= next_try_)) {
            const QByteArray content = *failed_;
            _try(lock, content);
        }
        if (last)
            return;
    }
}

void BackgroundFileWriter::_try(std::unique_lock<std::mutex>& lock, const QByteArray& content) {
    writing_ = true;
    lock.unlock();
    // The user's folder of the installed layout may not exist before the first write.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    const FileReplaced written = replace_file(path_, content);
    lock.lock();
    writing_ = false;
    if (written) {
        failed_.reset();
        failures_ = 0;
    } else {
        // Newer content handed over meanwhile takes the place of this one at once.
        if (waiting_)
            failed_.reset();
        else
            failed_ = content;
        ++failures_;
        next_try_ = std::chrono::steady_clock::now() + pause_after(failures_);
    }
    changed_.notify_all();
    // A failure is told once it has outlasted the quick tries, and the end of one only if it
    // was told.
    const bool lasting = failures_ >= QUICK_TRIES;
    if (!report_ || ending_ || lasting == told_)
        return;
    told_ = lasting;
    lock.unlock();
    report_(written ? std::nullopt : std::optional<QString>(written.failure));
    lock.lock();
}
