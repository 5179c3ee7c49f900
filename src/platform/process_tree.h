#pragma once

class QProcess;

// Lets a child and everything it starts be ended together: the engine runs
// ffmpeg to merge, and nothing may keep writing into the destination after
// Cancel. A process group on POSIX; a job object on Windows, where the child
// also gets no console window.
class ProcessTree final {
public:
    ProcessTree() = default;
    // Not defaulted here: on Windows it closes the job object.
    ~ProcessTree(); // NOLINT(performance-trivially-destructible)
    ProcessTree(const ProcessTree&) = delete;
    ProcessTree& operator=(const ProcessTree&) = delete;

    // Before start. `ends_with_app`: the child is killed when the app ends, for a child that
    // writes nothing until it is done and so would never notice the app gone.
    void prepare(QProcess& process, bool ends_with_app);
    // Right after a successful start.
    void adopt(QProcess& process);
    // Ends the child and its descendants. Only while the child has not been
    // reaped, so that no recycled process id is ever signalled.
    void kill(QProcess& process);

private:
#ifdef _WIN32
    void* job_ = nullptr;
#endif
};
