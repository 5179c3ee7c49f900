#include "platform/process_tree.h"

#include <QProcess>

#ifdef _WIN32
#include "platform/windows_calls.h"
#else
// kill() is POSIX, declared by <signal.h>; <csignal> need not declare it.
#include <signal.h> // NOLINT(modernize-deprecated-headers)
#include <sys/prctl.h>
#include <unistd.h>
#endif

#ifdef _WIN32

ProcessTree::~ProcessTree() {
    if (job_)
        windows_close_job(job_);
}

// A job object without JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE: no child here needs to end with the
// app on Windows, where the engine's compiled copy is never made.
void ProcessTree::prepare(QProcess& process, bool) {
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

void ProcessTree::prepare(QProcess& process, bool ends_with_app) {
    const pid_t app = ::getpid();
    process.setChildProcessModifier([ends_with_app, app] {
        ::setpgid(0, 0);
        // The signal comes when the thread that started the child ends, which is the worker
        // that waits for it, or the app. An app gone before the call has no signal to send.
        if (ends_with_app && (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != app))
            ::_exit(127);
    });
}

void ProcessTree::adopt(QProcess&) {}

void ProcessTree::kill(QProcess& process) {
    // A child not yet reaped keeps its id, and with it the group's id, reserved.
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
}

#endif
