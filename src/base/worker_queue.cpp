/*
 * Passes messages between threads in posting order; one mutex guards the deque, and taking from an
 * empty queue returns at once.
 */
#include "base/worker_queue.h"

void WorkerQueue::post(WorkerMessage message) {
    const std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
}

std::optional<WorkerMessage> WorkerQueue::try_take() {
    const std::lock_guard lock(mutex_);
    if (messages_.empty())
        return std::nullopt;
    WorkerMessage message = std::move(messages_.front());
    messages_.pop_front();
    return message;
}
