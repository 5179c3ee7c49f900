#include "platform/process_tree.h"

#include <QProcess>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#ifdef _WIN32

ProcessTree::~ProcessTree() {
    if (job_)
        CloseHandle(job_);
}

void ProcessTree::prepare(QProcess& process) {
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* arguments) { arguments->flags |= CREATE_NO_WINDOW; });
}

// Without JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE: a child outlives the application
// when the window is closed, as it should.
void ProcessTree::adopt(QProcess& process) {
    job_ = CreateJobObjectW(nullptr, nullptr);
    HANDLE child = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE,
                               static_cast<DWORD>(process.processId()));
    if (job_ && child)
        AssignProcessToJobObject(job_, child);
    if (child)
        CloseHandle(child);
}

void ProcessTree::kill(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    if (job_)
        TerminateJobObject(job_, 1);
    process.kill();
}

#else

ProcessTree::~ProcessTree() = default;

void ProcessTree::prepare(QProcess& process) {
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

void ProcessTree::adopt(QProcess&) {}

void ProcessTree::kill(QProcess& process) {
    // A child not yet reaped keeps its id, and with it the group's id, reserved.
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
}

#endif
