/*
 * Checks that WorkerQueue yields no value when empty and that four threads posting 5000 messages
 * apiece, while the test thread takes them, lose or reorder none of a producer's messages.
 */
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "base/worker_queue.h"

TEST(WorkerQueue, TakesNothingWhenEmpty) {
    WorkerQueue queue;
    EXPECT_FALSE(queue.try_take().has_value());
}

// Each producer's messages come out in the order it posted them, none lost.
TEST(WorkerQueue, KeepsEachProducersOrderUnderConcurrentPosting) {
    WorkerQueue queue;
    constexpr int PRODUCERS = 4;
    constexpr int EACH = 5000;
    std::vector<std::thread> producers;
    producers.reserve(PRODUCERS);
    for (int p = 0; p < PRODUCERS; ++p)
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < EACH; ++i)
                queue.post({std::to_string(p), i});
        });
    std::vector<int> next(PRODUCERS, 0);
    int taken = 0;
    while (taken < PRODUCERS * EACH) {
        if (auto message = queue.try_take()) {
            const int producer = std::stoi(message->kind);
            // The number due from a producer is next[producer], so after 0 and 1 from producer 2
            // its next must be 2, whatever comes from the others in between.
            ASSERT_EQ(*message->payload_as<int>(), next[static_cast<std::size_t>(producer)]++);
            ++taken;
        }
    }
    for (auto& producer : producers)
        producer.join();
    EXPECT_FALSE(queue.try_take().has_value());
}
