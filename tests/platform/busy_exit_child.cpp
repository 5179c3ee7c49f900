// Stands for the app as its window closes in ProcessExit.EndsAtOnceWithItsCodeWhileWorkersRun:
// workers allocate and free without pause, as the app's may at that moment, and the main
// thread ends the process with the code it was given.

#include <atomic>
#include <cstdlib>
#include <thread>

#include <QStringList>

#include "platform/process_exit.h"

namespace {

constexpr int WORKERS = 8;
constexpr int PIECES = 64;
constexpr int PIECE_REPEATS = 50;

std::atomic<int> rounds{0};

void allocate_for_ever() {
    for (;;) {
        QStringList pieces;
        for (int i = 0; i < PIECES; ++i)
            pieces << QString::number(i).repeated(PIECE_REPEATS);
        ++rounds;
    }
}

} // namespace

int main(int argc, char* argv[]) {
    const int code = argc > 1 ? std::atoi(argv[1]) : 1;
    for (int i = 0; i < WORKERS; ++i)
        std::thread(allocate_for_ever).detach();
    while (rounds < WORKERS * 4)
        std::this_thread::yield();
    end_process_now(code);
}
