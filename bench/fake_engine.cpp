// A stand-in for the engine that prints progress lines as fast as it can, with one write
// per line as the engine does when it flushes each line. Arguments: the number of lines and
// a file that receives, at the end, the nanoseconds from its start to its last write
// returning and the nanoseconds spent inside writes.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "support/engine_lines.h"

namespace {

using Clock = std::chrono::steady_clock;

long long nanoseconds(Clock::duration duration) {
    return static_cast<long long>(std::chrono::nanoseconds(duration).count());
}

} // namespace

int main(int argc, char* argv[]) {
    const auto start = Clock::now();
    if (argc != 3)
        return 2;
    const long count = std::strtol(argv[1], nullptr, 10);
    Clock::duration writing{};
    for (long i = 0; i < count; ++i) {
        const std::string line = progress_line(i, count) + '\n';
        std::size_t written = 0;
        const auto before = Clock::now();
        while (written < line.size()) {
            const ssize_t result = ::write(1, line.data() + written, line.size() - written);
            if (result < 0 && errno != EINTR)
                return 1;
            if (result > 0)
                written += static_cast<std::size_t>(result);
        }
        writing += Clock::now() - before;
    }
    const auto elapsed = Clock::now() - start;
    std::FILE* timing = std::fopen(argv[2], "w");
    if (!timing)
        return 1;
    std::fprintf(timing, "%lld %lld\n", nanoseconds(elapsed), nanoseconds(writing));
    return std::fclose(timing) == 0 ? 0 : 1;
}
