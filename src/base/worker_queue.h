#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "base/worker_message.h"

// The only channel from workers to the UI thread: unbounded, first in first out.
// Any thread may post; only the UI thread's drain takes.
class WorkerQueue final {
public:
    void post(WorkerMessage message);
    std::optional<WorkerMessage> try_take();

private:
    std::mutex mutex_;
    std::deque<WorkerMessage> messages_;
};

// Workers hold the queue by shared pointer: a worker still running when the
// window closes must be able to post into a queue nobody drains any more.
using WorkerQueueHandle = std::shared_ptr<WorkerQueue>;
