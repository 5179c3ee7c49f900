#pragma once

#include <any>
#include <string>

// What a worker tells the UI thread: a kind ("log", "progress", "analysis"…)
// and a payload whose type the kind fixes.
struct WorkerMessage {
    std::string kind;
    std::any payload;

    // The payload as T, or null when it holds something else.
    template <typename T> const T* payload_as() const { return std::any_cast<T>(&payload); }
};
