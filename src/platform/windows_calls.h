#pragma once

// The Windows calls of the platform layer behind plain C++ types, so that the files that use
// Qt need no <windows.h> and these calls can be compiled without Qt. Windows only.

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The rectangle covering all monitors.
ScreenArea windows_virtual_screen();

// Ends this process at once with `code`, as TerminateProcess does: no DLL runs its detach code,
// so nothing waits on a lock that a thread ended halfway through still holds.
[[noreturn]] void windows_end_process(int code);

// The process creation flag that starts a console program without a console window.
unsigned long windows_no_window_flag();

// A new job object with the process `process_id` in it, when that process could be opened;
// nothing when no job could be created.
void* windows_job_with_process(unsigned long process_id);
void windows_terminate_job(void* job);
void windows_close_job(void* job);

// `data` encrypted for the current user (`protect`) or decrypted back, by the data protection
// API; nothing when the system refuses, as it does for another user's data.
std::optional<std::string> windows_protect_data(const std::string& data, bool protect);

// Keeps the system from sleeping while `awake`, as SetThreadExecutionState does for the calling
// thread until it says otherwise; answers false when the system refused.
bool windows_keep_awake(bool awake);
