"""Runs the real executable in a real X window for the desktop tests.

A Session owns every process a test starts (Xvfb, D-Bus, the application) and
ends them all when it closes, also when a check fails or the test is
interrupted. It makes itself the reaper of orphaned descendants so that
daemons started indirectly (an activated D-Bus service, say) are found and
ended too.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36

# Locale variables that would override LANG for the application under test.
LOCALE_OVERRIDES = ("LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE")
# Variables of the calling environment that would change how Qt runs the window.
QT_OVERRIDES = (
    "QT_QPA_PLATFORM",
    "QT_ACCESSIBILITY",
    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON",
    "QT_SCALE_FACTOR",
    "QT_SCREEN_SCALE_FACTORS",
    "QT_STYLE_OVERRIDE",
    "QT_FONT_DPI",
)

# What makes Qt expose the window to the accessibility bus, whether or not a screen reader runs.
ACCESSIBILITY_ON = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"}

# The programs the application expects in the tools/ folder beside it.
ENGINE_TOOLS = ("yt-dlp", "ffmpeg", "ffprobe")

_libc = ctypes.CDLL(None, use_errno=True)


class CheckFailed(Exception):
    """A check of the test failed; the message says what was expected."""


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def wait_until(probe, timeout, interval, what):
    """Calls `probe` until it returns something truthy; fails after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise CheckFailed(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def require_python_module(module, package):
    try:
        __import__(module)
    except ImportError:
        raise CheckFailed(
            f"Python module '{module}' is missing for {sys.executable}: "
            f"install the Debian package {package}"
        ) from None


def require_program(program, package):
    check(
        shutil.which(program) is not None,
        f"'{program}' is not installed: install the Debian package {package}",
    )


def _die_with_parent():
    # Runs in the child between fork and exec: should the test itself be killed
    # outright, its direct children die with it instead of running on.
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def _raise_on_signal(signum, _frame):
    raise KeyboardInterrupt(f"signal {signum}")


def _children_by_parent():
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as stat:
                fields = stat.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    return children


def descendants(pid):
    """Every process below `pid` in the process tree, children first."""
    children = _children_by_parent()
    found = []
    pending = list(children.get(pid, []))
    while pending:
        child = pending.pop()
        found.append(child)
        pending.extend(children.get(child, []))
    return found


def describe(pids):
    described = []
    for pid in pids:
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                words = cmdline.read().split(b"\0")
            described.append(f"{pid} {b' '.join(words).decode('utf-8', 'replace').strip()}")
        except OSError:
            described.append(str(pid))
    return described


class Session:
    """Starts processes for one test and ends every one of them on close."""

    def __init__(self, name):
        self.name = name
        self.scratch = tempfile.mkdtemp(prefix=f"tavrin-{name}-")
        self.processes = []
        self.logs = {}
        self._previous_handlers = {}

    def __enter__(self):
        if _libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
            print(
                "note: could not become a child subreaper; orphaned daemons are "
                "ended through their process groups only",
                flush=True,
            )
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            self._previous_handlers[signum] = signal.signal(signum, _raise_on_signal)
        return self

    def __exit__(self, exc_type, exc, tb):
        try:
            self._end_all()
        finally:
            for signum, handler in self._previous_handlers.items():
                signal.signal(signum, handler)
            shutil.rmtree(self.scratch, ignore_errors=True)
        return False

    def path(self, *parts):
        return os.path.join(self.scratch, *parts)

    def runtime_dir(self):
        """A private XDG_RUNTIME_DIR, so that no socket lands in the user's own."""
        runtime_dir = self.path("runtime")
        os.makedirs(runtime_dir, mode=0o700, exist_ok=True)
        return runtime_dir

    def start(self, label, args, env=None, pass_fds=()):
        """Starts `args` in a process group of its own; its output goes to a log."""
        log_path = self.path(f"{label}.log")
        with open(log_path, "wb") as log:
            process = subprocess.Popen(
                args,
                env=env,
                stdin=subprocess.DEVNULL,
                stdout=log,
                stderr=subprocess.STDOUT,
                pass_fds=pass_fds,
                start_new_session=True,
                preexec_fn=_die_with_parent,
            )
        self.processes.append(process)
        self.logs[process.pid] = (label, log_path)
        return process

    def log_text(self, process):
        _, log_path = self.logs[process.pid]
        try:
            with open(log_path, "rb") as log:
                return log.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def dump_logs(self):
        for process in self.processes:
            label, _ = self.logs[process.pid]
            text = self.log_text(process).strip()
            if text:
                print(f"--- output of {label} (pid {process.pid}) ---", flush=True)
                print(text[-6000:], flush=True)

    def end(self, process, grace=5.0):
        """Asks `process` and its group to stop, then kills what is left."""
        if process.poll() is None:
            self._signal_group(process.pid, signal.SIGTERM)
            try:
                process.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                self._signal_group(process.pid, signal.SIGKILL)
                process.wait(timeout=grace)
        self._signal_group(process.pid, signal.SIGKILL)

    @staticmethod
    def _signal_group(pgid, signum):
        try:
            os.killpg(pgid, signum)
        except (ProcessLookupError, PermissionError):
            pass

    def _end_all(self):
        for process in reversed(self.processes):
            self.end(process)
        # Grandchildren ended with their group were adopted by this process; only
        # daemons that left their group are still running now.
        self._reap(timeout=1.0)
        for _ in range(3):
            stray = descendants(os.getpid())
            if not stray:
                break
            print(f"ending left-over processes: {describe(stray)}", flush=True)
            for pid in stray:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            self._reap(timeout=2.0)
        left = descendants(os.getpid())
        if left:
            print(f"warning: processes still present after cleanup: {describe(left)}", flush=True)

    @staticmethod
    def _reap(timeout):
        """Collects ended children until none is left or `timeout` passes."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0:
                if not descendants(os.getpid()) or time.monotonic() >= deadline:
                    return
                time.sleep(0.05)

    # -- servers that announce where they listen ----------------------------

    def read_announcement(self, process, read_end, timeout, what):
        """Reads the first line that `process` writes to the pipe `read_end`."""
        line = b""
        deadline = time.monotonic() + timeout
        while not line.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise CheckFailed(f"{what} was not announced within {timeout:.0f} s")
            ready, _, _ = select.select([read_end], [], [], min(remaining, 0.5))
            if ready:
                chunk = os.read(read_end, 4096)
                if not chunk:
                    status = process.poll()
                    raise CheckFailed(f"{what} was not announced (the process ended: {status})")
                line += chunk
        return line.decode().strip()

    def start_announcing(self, label, args, timeout=30.0, env=None):
        """Starts `args`, in which "{fd}" stands for a pipe on which the server
        announces its address or display, and returns the process and that line."""
        read_end, write_end = os.pipe()
        try:
            args = [arg.replace("{fd}", str(write_end)) for arg in args]
            process = self.start(label, args, env, (write_end,))
            os.close(write_end)
            write_end = -1
            announced = self.read_announcement(process, read_end, timeout, f"the {label} address")
            return process, announced
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)

    # -- X server -----------------------------------------------------------

    def start_xvfb(self):
        """Starts Xvfb on a display number it picks itself; returns ":N"."""
        require_program("Xvfb", "xvfb")
        args = ["Xvfb", "-displayfd", "{fd}", "-screen", "0", "1920x1080x24"]
        process, number = self.start_announcing("Xvfb", args + ["-nolisten", "tcp", "-noreset"])
        display = ":" + number
        print(f"Xvfb runs on display {display} (pid {process.pid})", flush=True)
        return display

    # -- D-Bus --------------------------------------------------------------

    def start_session_bus(self):
        """Starts a private D-Bus session bus and returns its address.

        Without one, the application would start a bus of its own through
        dbus-launch's autolaunch, which outlives it.
        """
        require_program("dbus-daemon", "dbus-daemon")
        _, address = self.start_announcing(
            "dbus-daemon",
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address={fd}"],
        )
        print(f"private session bus at {address}", flush=True)
        return address

    # -- the application ----------------------------------------------------

    def make_app_dir(self, executable, icon=None, name="app"):
        """Copies the executable into a fresh application directory of its own, so
        that settings saved by one run cannot change the next."""
        app_dir = self.path(name)
        os.makedirs(app_dir)
        copy = os.path.join(app_dir, os.path.basename(executable))
        shutil.copy2(executable, copy)
        # Without its tools the application covers the window with a modal
        # "missing files" box; stand-ins that do nothing keep the engine quiet.
        tools = os.path.join(app_dir, "tools")
        os.makedirs(tools)
        for tool in ENGINE_TOOLS:
            stand_in = os.path.join(tools, tool)
            with open(stand_in, "w", encoding="ascii") as script:
                script.write("#!/bin/sh\nexit 0\n")
            os.chmod(stand_in, 0o755)
        if icon:
            os.makedirs(os.path.join(app_dir, "assets"))
            shutil.copy2(icon, os.path.join(app_dir, "assets", "tavrin.ico"))
        return copy

    def app_env(self, display, bus_address, lang, extra=None):
        env = dict(os.environ)
        for name in LOCALE_OVERRIDES + QT_OVERRIDES + ("AT_SPI_BUS_ADDRESS",):
            env.pop(name, None)
        env.update(
            {
                "DISPLAY": display,
                "DBUS_SESSION_BUS_ADDRESS": bus_address,
                "LANG": lang,
                "QT_QPA_PLATFORM": "xcb",
                "XDG_RUNTIME_DIR": self.runtime_dir(),
            }
        )
        env.update(extra or {})
        return env

    def start_app(self, executable, env, label="app"):
        process = self.start(label, [executable], env=env)
        print(f"started {executable} as pid {process.pid} (LANG={env['LANG']})", flush=True)
        return process


def run(test_name, body):
    """Runs `body(session)` and turns its outcome into the process exit status."""
    try:
        with Session(test_name) as session:
            try:
                body(session)
            except BaseException:
                session.dump_logs()
                raise
    except CheckFailed as failure:
        print(f"FAIL: {failure}", flush=True)
        return 1
    except KeyboardInterrupt as interruption:
        print(f"FAIL: interrupted ({interruption})", flush=True)
        return 1
    print(f"PASS: {test_name}", flush=True)
    return 0
