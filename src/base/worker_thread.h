#pragma once

#include <thread>
#include <utility>

// Runs `body` on a background thread that is never joined: closing the window
// ends the process wherever the worker stands. The body gets copies of what it
// needs and answers only through the worker queue.
template <typename Body> void start_worker(Body&& body) {
    std::thread(std::forward<Body>(body)).detach();
}
