// Linked into the tests only in the ThreadSanitizer build.
//
// QProcess starts children with clone(CLONE_VM | CLONE_VFORK): the child runs in the parent's
// memory until it executes the program. ThreadSanitizer's clone hook then marks the shared
// state as "after a multi-threaded fork", which turns off every check in the starting thread
// for good and kills the process at its next new thread. This definition takes precedence
// over the hook and sends such clones straight to the C library; the child only closes,
// duplicates and executes, through Qt, whose calls the suppressions file leaves unchecked.
// Ordinary threads still go through the hook.

#include <cstdarg>
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

namespace {

using CloneFunction = int (*)(int (*)(void*), void*, int, void*, ...);

CloneFunction c_library_clone() {
    void* library = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return reinterpret_cast<CloneFunction>(dlsym(library, "clone"));
}

} // namespace

extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...) {
    va_list rest;
    va_start(rest, argument);
    auto* parent_tid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    auto* child_tid = va_arg(rest, pid_t*);
    va_end(rest);

    static const auto direct = c_library_clone();
    static const auto hooked = reinterpret_cast<CloneFunction>(dlsym(RTLD_NEXT, "clone"));
    const bool child_shares_memory = (flags & CLONE_VM) != 0 && (flags & CLONE_THREAD) == 0;
    return (child_shares_memory ? direct : hooked)(function, stack, flags, argument, parent_tid,
                                                   tls, child_tid);
}
