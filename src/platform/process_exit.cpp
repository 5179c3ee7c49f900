#include "platform/process_exit.h"

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include "platform/windows_calls.h"
#endif

void end_process_now(int code) {
    std::fflush(nullptr);
#ifdef _WIN32
    // _Exit there is ExitProcess, which stops the other threads wherever they stand and then
    // runs every DLL's detach code: a lock that a stopped thread held is never released, and
    // under Wine the closed window's process then waited on one for ever.
    windows_end_process(code);
#else
    std::_Exit(code);
#endif
}
