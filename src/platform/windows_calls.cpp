/*
 * Wraps single Win32 calls in plain C++ types. A job handle travels as a void pointer and belongs
 * to the caller, from windows_job_with_process until windows_close_job; after that it must not be
 * used again.
 */
#include "platform/windows_calls.h"

#include <windows.h>

// After <windows.h>, whose types it uses.
#include <cstdlib>
#include <dpapi.h>

ScreenArea windows_virtual_screen() {
    // The origin is negative when a monitor lies left of or above the primary one.
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
            GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

void windows_end_process(int code) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(code));
    // Not reached: TerminateProcess does not return to the process it ends.
    std::_Exit(code);
}

unsigned long windows_no_window_flag() {
    return CREATE_NO_WINDOW;
}

// Without JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE: a child outlives the application when the window
// is closed, as it should.
void* windows_job_with_process(unsigned long process_id) {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    // Assigning a process to a job needs exactly these two access rights.
    HANDLE child = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, process_id);
    if (job && child)
        AssignProcessToJobObject(job, child);
    // The job refers to the process itself, so this handle is no longer needed; closing it does
    // not end the process.
    if (child)
        CloseHandle(child);
    return job;
}

void windows_terminate_job(void* job) {
    // Every process in the job ends with exit code 1.
    TerminateJobObject(job, 1);
}

void windows_close_job(void* job) {
    CloseHandle(job);
}

std::optional<std::string> windows_protect_data(const std::string& data, bool protect) {
    // DATA_BLOB has only a non-const pointer, hence the cast; the input is read and not written.
    DATA_BLOB in{static_cast<DWORD>(data.size()),
                 reinterpret_cast<BYTE*>(const_cast<char*>(data.data()))};
    DATA_BLOB out{};
    // With UI forbidden the call fails where it would otherwise show a prompt.
    const BOOL done = protect ? CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr,
                                                 CRYPTPROTECT_UI_FORBIDDEN, &out)
                              : CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr,
                                                   CRYPTPROTECT_UI_FORBIDDEN, &out);
    if (!done)
        return std::nullopt;
    // Copied by length because the bytes may contain zeros. The system allocated the buffer, which
    // must be freed with LocalFree, and only after the copy.
    std::string result(reinterpret_cast<const char*>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    return result;
}

bool windows_keep_awake(bool awake) {
    // ES_CONTINUOUS alone withdraws the earlier request. The state belongs to the thread, so the
    // same thread must make both calls.
    const EXECUTION_STATE state = awake ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED : ES_CONTINUOUS;
    // The call returns the previous state, and zero only on failure.
    return SetThreadExecutionState(state) != 0;
}
