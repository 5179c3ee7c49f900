"""Runs Openbox on the test's own X server and drives the application's window through it
the way a user's window manager does: move, resize, maximise and close requests sent as
EWMH client messages, answered by Openbox with frames, ConfigureNotify and WM_DELETE_WINDOW.
"""

import json
import os
import re
import subprocess
import time

from desktop_session import CheckFailed, check, require_program
from x_window import XClient

from Xlib import X, Xatom
from Xlib import error as xerror
from Xlib.protocol import event as xevent

WM_NAME = "Openbox"
WM_TIMEOUT = 60.0
PLACEMENT_SETTLE_TIMEOUT = 30.0

# _NET_WM_STATE actions and _NET_MOVERESIZE_WINDOW flags.
STATE_REMOVE = 0
STATE_ADD = 1
GRAVITY_NORTH_WEST = 1
MOVERESIZE_ALL = (1 << 8) | (1 << 9) | (1 << 10) | (1 << 11)
# A pager or taskbar: the user's own request, which a window manager always honours.
SOURCE_PAGER = 2 << 12

GEOMETRY_TEXT = re.compile(r"(\d+)x(\d+)([+-]\d+)([+-]\d+)")


def start_openbox(session, display):
    """Starts Openbox with a private configuration folder, so that no user's rc.xml or
    autostart changes what the test sees; returns once it manages the screen."""
    require_program("openbox", "openbox")
    home = session.path("openbox-home")
    env = dict(os.environ)
    env.update(
        {
            "DISPLAY": display,
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_CACHE_HOME": os.path.join(home, "cache"),
            "XDG_DATA_HOME": os.path.join(home, "data"),
        }
    )
    for folder in ("config", "cache", "data"):
        os.makedirs(os.path.join(home, folder), exist_ok=True)
    process = session.start("openbox", ["openbox", "--sm-disable"], env=env)
    wm = WindowManagerClient(display)
    deadline = time.monotonic() + WM_TIMEOUT
    while wm.manager_name() != WM_NAME:
        status = process.poll()
        if status is not None:
            raise CheckFailed(f"openbox ended with status {status} before managing the screen")
        if time.monotonic() >= deadline:
            raise CheckFailed(f"openbox did not manage the screen within {WM_TIMEOUT:.0f} s")
        time.sleep(0.1)
    print(f"openbox manages {display} (pid {process.pid})", flush=True)
    return process, wm


class Placement:
    """Where a managed window is: the size of its contents and the outer top-left corner
    of its frame, both in root-window pixels, with the frame's extents."""

    def __init__(self, width, height, frame_x, frame_y, extents):
        self.width = width
        self.height = height
        self.frame_x = frame_x
        self.frame_y = frame_y
        self.extents = extents

    def size(self):
        return self.width, self.height

    def frame_position(self):
        return self.frame_x, self.frame_y

    def text(self):
        """The geometry text that this placement reads as: contents size, frame position."""
        return f"{self.width}x{self.height}{self.frame_x:+d}{self.frame_y:+d}"

    def __repr__(self):
        left, right, top, bottom = self.extents
        return (
            f"contents {self.width}x{self.height}, frame at {self.frame_x:+d}{self.frame_y:+d}, "
            f"frame extents left {left} right {right} top {top} bottom {bottom}"
        )


class WindowManagerClient(XClient):
    """An X client that finds managed windows and asks the window manager to change them."""

    def manager_name(self):
        try:
            check_window = self.root.get_full_property(
                self.atom("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW
            )
            if check_window is None or not len(check_window.value):
                return None
            return self.title(self.window(int(check_window.value[0])))
        except xerror.XError:
            return None

    def managed_windows(self):
        value = self.root.get_full_property(self.atom("_NET_CLIENT_LIST"), Xatom.WINDOW)
        return [self.window(int(window_id)) for window_id in value.value] if value else []

    def frame_extents(self, window):
        value = window.get_full_property(self.atom("_NET_FRAME_EXTENTS"), Xatom.CARDINAL)
        if value is None or len(value.value) != 4:
            return None
        return tuple(int(number) for number in value.value)

    def wait_for_managed_window(self, title, process, timeout):
        """The window titled `title` that `process` owns, once the window manager has
        listed it, framed it and mapped it."""
        deadline = time.monotonic() + timeout
        while True:
            for window in self.managed_windows():
                try:
                    if (
                        self.title(window) == title
                        and self.pid(window) == process.pid
                        and window.get_attributes().map_state == X.IsViewable
                        and self.frame_extents(window) is not None
                    ):
                        return window
                except xerror.XError:
                    continue  # a window that went away while it was looked at
            status = process.poll()
            if status is not None:
                raise CheckFailed(
                    f"the application ended with status {status} before the window manager "
                    f"showed its window '{title}'"
                )
            if time.monotonic() >= deadline:
                titles = []
                for window in self.managed_windows():
                    try:
                        titles.append(self.title(window))
                    except xerror.XError:
                        pass
                raise CheckFailed(
                    f"the window manager did not show a window titled '{title}' of pid "
                    f"{process.pid} within {timeout:.0f} s; managed windows: {titles}"
                )
            time.sleep(0.2)

    def frame(self, window):
        """The root's child that holds `window`: the window manager's frame."""
        current = window
        while True:
            parent = current.query_tree().parent
            if parent.id == self.root.id:
                return current
            current = parent

    def _read_placement(self, window):
        """The placement and what was read; no placement while the window manager is between
        the frame's change and the contents' (the extents do not yet match the windows)."""
        self.display.grab_server()
        try:
            geometry = window.get_geometry()
            frame = self.frame(window)
            frame_geometry = frame.get_geometry()
            extents = self.frame_extents(window)
            inside = self.root.translate_coords(window, 0, 0)
        finally:
            self.display.ungrab_server()
            self.display.sync()
        check(frame.id != window.id, f"window 0x{window.id:x} has no window-manager frame")
        read = (
            f"frame at {frame_geometry.x:+d}{frame_geometry.y:+d}, extents {extents}, "
            f"contents {geometry.width}x{geometry.height} at {inside.x:+d}{inside.y:+d}"
        )
        if extents is None:
            return None, read
        left, _, top, _ = extents
        if (inside.x, inside.y) != (frame_geometry.x + left, frame_geometry.y + top):
            return None, read
        placement = Placement(
            geometry.width, geometry.height, frame_geometry.x, frame_geometry.y, extents
        )
        return placement, read

    def placement(self, window, timeout=PLACEMENT_SETTLE_TIMEOUT):
        """The window's placement once its frame, its extents and its contents agree."""
        deadline = time.monotonic() + timeout
        while True:
            placement, read = self._read_placement(window)
            if placement is not None:
                return placement
            if time.monotonic() >= deadline:
                raise CheckFailed(
                    f"the frame of 0x{window.id:x} and its _NET_FRAME_EXTENTS did not agree with "
                    f"where its contents lie within {timeout:.0f} s; last read: {read}"
                )
            time.sleep(0.1)

    def has_input_focus(self, window):
        """Whether the keyboard focus is on `window` or one of its descendants."""
        focus = self.display.get_input_focus().focus
        if not hasattr(focus, "id"):
            return False  # None or PointerRoot
        current = focus
        while current.id != self.root.id:
            if current.id == window.id:
                return True
            current = current.query_tree().parent
        return False

    def states(self, window):
        value = window.get_full_property(self.atom("_NET_WM_STATE"), Xatom.ATOM)
        names = set()
        for atom in value.value if value else []:
            names.add(self.display.get_atom_name(int(atom)))
        return names

    def is_maximised(self, window):
        states = self.states(window)
        return {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"} <= states

    def _send_to_root(self, window, message_type, data):
        message = xevent.ClientMessage(
            window=window, client_type=self.atom(message_type), data=(32, data)
        )
        self.root.send_event(
            message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask
        )
        self.display.sync()

    def request_move_resize(self, window, frame_x, frame_y, width, height):
        """Asks the window manager to put the frame's corner at (frame_x, frame_y) and to
        give the contents width x height, as a pager would."""
        flags = GRAVITY_NORTH_WEST | MOVERESIZE_ALL | SOURCE_PAGER
        self._send_to_root(
            window, "_NET_MOVERESIZE_WINDOW", [flags, frame_x, frame_y, width, height]
        )

    def request_maximised(self, window, maximised):
        action = STATE_ADD if maximised else STATE_REMOVE
        self._send_to_root(
            window,
            "_NET_WM_STATE",
            [
                action,
                self.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                self.atom("_NET_WM_STATE_MAXIMIZED_HORZ"),
                2,
                0,
            ],
        )

    def request_close(self, window):
        """Asks the window manager to close the window, as its close button does; it then
        sends the window WM_DELETE_WINDOW."""
        check(
            self.atom("WM_DELETE_WINDOW") in self.protocols(window),
            "the window does not take part in WM_DELETE_WINDOW (missing from WM_PROTOCOLS)",
        )
        self._send_to_root(window, "_NET_CLOSE_WINDOW", [X.CurrentTime, 2, 0, 0, 0])

    def close_through_manager(self, window, process, timeout):
        """Closes the window through the window manager; returns the exit status."""
        self.request_close(window)
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise CheckFailed(
                f"the application (pid {process.pid}) was still running {timeout:.0f} s after "
                f"the window manager's close request"
            ) from None

    def wait_for_placement(self, window, accept, timeout, what):
        """Reads the placement until `accept` takes it; fails with the last one read."""
        deadline = time.monotonic() + timeout
        while True:
            placement = self.placement(window)
            if accept(placement):
                return placement
            if time.monotonic() >= deadline:
                raise CheckFailed(
                    f"timed out after {timeout:.0f} s waiting for {what}; the window has "
                    f"{placement}, states {sorted(self.states(window))}"
                )
            time.sleep(0.2)


def read_settings(path):
    check(os.path.isfile(path), f"{path} was not written")
    with open(path, encoding="utf-8") as source:
        text = source.read()
    try:
        settings = json.loads(text)
    except ValueError as problem:
        raise CheckFailed(f"{path} is not valid JSON ({problem}): {text!r}") from None
    check(isinstance(settings, dict), f"{path} does not hold a JSON object: {text!r}")
    return settings


def parse_geometry_text(text):
    """(width, height, x, y) of a well-formed geometry text, None for anything else."""
    match = GEOMETRY_TEXT.fullmatch(text) if isinstance(text, str) else None
    return tuple(int(part) for part in match.groups()) if match else None
