#include "platform/process_tree.h"

#include <QProcess>

#ifdef _WIN32
#include "platform/windows_calls.h"
#else
// kill() is POSIX, declared by <signal.h>; <csignal> need not declare it.
#include <signal.h> // NOLINT(modernize-deprecated-headers)
#include <unistd.h>
#endif

#ifdef _WIN32

ProcessTree::~ProcessTree() {
    if (job_)
        windows_close_job(job_);
}

void ProcessTree::prepare(QProcess& process) {
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags |= windows_no_window_flag();
    });
}

void ProcessTree::adopt(QProcess& process) {
    job_ = windows_job_with_process(static_cast<unsigned long>(process.processId()));
}

void ProcessTree::kill(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    if (job_)
        windows_terminate_job(job_);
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
