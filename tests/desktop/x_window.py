"""Finds the application's top-level window and talks to it as a window manager would."""

import subprocess
import time

from desktop_session import CheckFailed, check, require_python_module

require_python_module("Xlib", "python3-xlib")

from Xlib import X, Xatom, Xutil  # noqa: E402
from Xlib import display as xdisplay  # noqa: E402
from Xlib import error as xerror  # noqa: E402
from Xlib.protocol import event as xevent  # noqa: E402


class XClient:
    def __init__(self, display_name, timeout=30.0):
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.display = xdisplay.Display(display_name)
                break
            except (xerror.DisplayError, ConnectionError, OSError) as problem:
                if time.monotonic() >= deadline:
                    raise CheckFailed(f"cannot connect to X display {display_name}: {problem}")
                time.sleep(0.2)
        self.root = self.display.screen().root

    def close(self):
        self.display.close()

    def atom(self, name):
        return self.display.intern_atom(name)

    def window(self, window_id):
        return self.display.create_resource_object("window", window_id)

    def title(self, window):
        value = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
        if value is not None:
            raw = value.value
            return raw.decode("utf-8", "replace") if isinstance(raw, bytes) else str(raw)
        name = window.get_wm_name()
        return name.decode("latin-1") if isinstance(name, bytes) else name

    def pid(self, window):
        value = window.get_full_property(self.atom("_NET_WM_PID"), Xatom.CARDINAL)
        return int(value.value[0]) if value is not None and len(value.value) else None

    def _mapped_window(self, title, pid):
        # Without a window manager the top-level windows are the root's own children.
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                if self.title(window) == title and self.pid(window) == pid:
                    return window
            except xerror.XError:
                continue  # the window went away while it was being looked at
        return None

    def wait_for_mapped_window(self, title, process, timeout):
        """Returns the mapped top-level window titled `title` that `process` owns."""
        deadline = time.monotonic() + timeout
        while True:
            window = self._mapped_window(title, process.pid)
            if window is not None:
                return window
            status = process.poll()
            if status is not None:
                raise CheckFailed(
                    f"the application ended with status {status} before its window "
                    f"'{title}' was mapped"
                )
            if time.monotonic() >= deadline:
                titles = self._top_level_titles()
                raise CheckFailed(
                    f"no mapped window titled '{title}' owned by pid {process.pid} "
                    f"within {timeout:.0f} s; top-level windows: {titles}"
                )
            time.sleep(0.2)

    def _top_level_titles(self, mapped_only=False):
        titles = []
        for window in self.root.query_tree().children:
            try:
                if mapped_only and window.get_attributes().map_state != X.IsViewable:
                    continue
                titles.append(self.title(window))
            except xerror.XError:
                pass
        return titles

    def geometry(self, window):
        geometry = window.get_geometry()
        return geometry.width, geometry.height

    def protocols(self, window):
        value = window.get_full_property(self.atom("WM_PROTOCOLS"), Xatom.ATOM)
        return list(value.value) if value is not None else []

    def send_close_request(self, window):
        """Sends WM_DELETE_WINDOW the way a window manager does on a click of [x]."""
        delete = self.atom("WM_DELETE_WINDOW")
        check(
            delete in self.protocols(window),
            "the window does not take part in WM_DELETE_WINDOW (missing from WM_PROTOCOLS)",
        )
        message = xevent.ClientMessage(
            window=window,
            client_type=self.atom("WM_PROTOCOLS"),
            data=(32, [delete, X.CurrentTime, 0, 0, 0]),
        )
        window.send_event(message, event_mask=X.NoEventMask)
        self.display.sync()

    def close_and_wait(self, window, process, timeout):
        """Sends the close request and returns the exit status of `process`,
        failing if it is still running after `timeout` seconds."""
        self.send_close_request(window)
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            titles = self._top_level_titles(mapped_only=True)
            raise CheckFailed(
                f"the application (pid {process.pid}) was still running {timeout:.0f} s after "
                f"the window manager's close request; mapped windows: {titles}"
            ) from None

    def net_wm_icons(self, window):
        """The (width, height, visible pixel count) of each image in _NET_WM_ICON."""
        value = window.get_full_property(self.atom("_NET_WM_ICON"), Xatom.CARDINAL)
        if value is None:
            return []
        data = list(value.value)
        images = []
        index = 0
        while index + 2 <= len(data):
            width, height = data[index], data[index + 1]
            pixels = data[index + 2 : index + 2 + width * height]
            if width <= 0 or height <= 0 or len(pixels) != width * height:
                raise CheckFailed(
                    f"_NET_WM_ICON is malformed: image {width}x{height} with "
                    f"{len(pixels)} pixels at offset {index}"
                )
            visible = sum(1 for pixel in pixels if (pixel >> 24) & 0xFF)
            images.append((width, height, visible))
            index += 2 + width * height
        return images

    def wm_hints_has_icon(self, window):
        hints = window.get_wm_hints()
        if hints is None:
            return False
        return bool(hints.flags & (Xutil.IconPixmapHint | Xutil.IconWindowHint))
