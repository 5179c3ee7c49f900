#pragma once

#include <any>
#include <string>

// What a worker tells the UI thread: a kind ("log", "row_progress", "analysis"…)
// and a payload whose type the kind fixes. Each subsystem names its kinds beside their
// payloads, so that a misspelt kind does not compile.
struct WorkerMessage {
    std::string kind;
    std::any payload;

    // The payload as T, or null when it holds something else.
    template <typename T> const T* payload_as() const { return std::any_cast<T>(&payload); }
};

// A line for the log, its payload a QString.
inline constexpr char LOG_KIND[] = "log";
