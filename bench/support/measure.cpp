#include "support/measure.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <sys/resource.h>

double milliseconds_between(BenchClock::time_point start, BenchClock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double milliseconds_since(BenchClock::time_point start) {
    return milliseconds_between(start, BenchClock::now());
}

double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double children_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto ms = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long long resident_bytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1)
        return values[middle];
    return (values[middle - 1] + values[middle]) / 2.0;
}

std::string fixed(double value, int decimals) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(decimals) << value;
    return out.str();
}

void print_row(const ResultRow& row) {
    std::printf("RESULT\t%s\t%s\t%s\t%s\t%s\t%s\n", row.measure.c_str(), row.first.c_str(),
                row.second.c_str(), row.relation.c_str(), row.goal.c_str(),
                !row.pass   ? "info"
                : *row.pass ? "pass"
                            : "MISS");
    std::fflush(stdout);
}

ResultRow ratio_row(const std::string& measure, const std::string& first_label, double first,
                    const std::string& second_label, double second, const std::string& unit,
                    double limit) {
    const double ratio = second > 0.0 ? first / second : 0.0;
    const int decimals = std::max(first, second) >= 100.0 ? 1 : 3;
    return {measure,
            first_label + " " + fixed(first, decimals) + " " + unit,
            second_label + " " + fixed(second, decimals) + " " + unit,
            fixed(ratio, 3),
            "ratio <= " + fixed(limit, 2),
            second > 0.0 && ratio <= limit};
}

ResultRow information(ResultRow row) {
    row.goal.assign(1, '-');
    row.pass.reset();
    return row;
}
