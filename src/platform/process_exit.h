#pragma once

// Ends the process at once with `code`. Workers and their child processes are
// deliberately neither stopped nor waited for: closing the window must not hang
// on an engine run, and the engine is left to finish on its own. No library's
// clean-up runs either, on any system.
[[noreturn]] void end_process_now(int code);
