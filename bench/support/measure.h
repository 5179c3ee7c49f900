#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using BenchClock = std::chrono::steady_clock;

double milliseconds_between(BenchClock::time_point start, BenchClock::time_point end);
double milliseconds_since(BenchClock::time_point start);

// CPU time of the calling thread, and of every child process waited for so far (with the
// children they waited for), in milliseconds.
double thread_cpu_ms();
double children_cpu_ms();

// The resident set of this process in bytes; 0 when it cannot be read.
long long resident_bytes();

// The middle value; the mean of the two middle values for an even count.
double median(std::vector<double> values);

// A number with `decimals` digits after the point.
std::string fixed(double value, int decimals);

// One line of the table that scripts/bench prints. Each program writes its lines to standard
// output as "RESULT" and the fields, separated by tabs; everything else it prints is commentary.
struct ResultRow {
    std::string measure;
    std::string first;    // the side under test, with its figure
    std::string second;   // what it is compared against, with its figure
    std::string relation; // their ratio or difference
    std::string goal;
    // Nothing for a figure shown for information only.
    std::optional<bool> pass;
};

void print_row(const ResultRow& row);

// A row for "first / second at most `limit`"; the figures are in `unit`.
ResultRow ratio_row(const std::string& measure, const std::string& first_label, double first,
                    const std::string& second_label, double second, const std::string& unit,
                    double limit);

// The same row without a goal: a figure shown for information.
ResultRow information(ResultRow row);
