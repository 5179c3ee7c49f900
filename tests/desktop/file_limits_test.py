"""Starts the real executable under Xvfb with files a user or a hostile program left beside it,
and closes it through the window manager's close request.

A value nested 100,000 deep in settings.json, downloads.json and app_config.json: the app
starts (twice in a row), sets the list file aside as damaged and starts from the default
settings, which the close writes. A settings.json that Notepad saved with a byte-order mark:
the app takes its settings, and the close writes them back, not the defaults.
"""

import argparse
import glob
import os
import sys

from desktop_session import check, run, wait_until
from window_manager import read_settings
from x_window import XClient

WINDOW_TIMEOUT = 90.0
# The start-up tasks run 800 ms after the window shows; a sanitizer build is slower.
START_UP_TIMEOUT = 60.0
EXIT_TIMEOUT = 30.0
DEEP = "[" * 100000 + "]" * 100000
BYTE_ORDER_MARK = b"\xef\xbb\xbf"
# The engine's self-update, the first of the start-up tasks, stamps this file.
ENGINE_STAMP = "engine_update_check.txt"


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    return parser.parse_args()


def write(path, data):
    with open(path, "wb") as target:
        target.write(data)


def read(path):
    with open(path, "rb") as source:
        return source.read()


def start_and_close(session, x, start, label, wait_for_start_up):
    """Starts the app, waits for its window (and, when asked, for its start-up tasks), then
    closes it and checks that it ended well."""
    app = session.start_app(start.executable, start.env, label)
    window = x.wait_for_mapped_window(start.title, app, WINDOW_TIMEOUT)
    if wait_for_start_up:
        stamp = os.path.join(os.path.dirname(start.executable), ENGINE_STAMP)
        wait_until(
            lambda: os.path.isfile(stamp) or app.poll() is not None,
            START_UP_TIMEOUT,
            0.1,
            f"{label}: the start-up tasks",
        )
        check(app.poll() is None, f"{label}: the app ended with status {app.poll()} at start-up")
    status = x.close_and_wait(window, app, EXIT_TIMEOUT)
    check(status == 0, f"{label}: the app exited with status {status} after closing, not 0")
    print(f"{label}: started, showed its window and closed with status 0", flush=True)


class Start:
    """What starts the app in one application directory."""

    def __init__(self, session, arguments, env, name):
        self.executable = session.make_app_dir(arguments.executable, name=name)
        self.folder = os.path.dirname(self.executable)
        self.title = arguments.title
        self.env = env


def deep_files(session, x, arguments, env):
    start = Start(session, arguments, env, "deep")
    folder = start.folder
    settings = os.path.join(folder, "settings.json")
    deep_settings = ('{"language": "ja", "destination": "/deep", "extra": ' + DEEP + "}").encode()
    listed = ('{"version": 1, "rows": [], "extra": ' + DEEP + "}").encode()
    write(
        os.path.join(folder, "app_config.json"),
        ('{"auto_check_updates": false, "extra": ' + DEEP + "}").encode(),
    )

    # The same files again at the second start: a start that crashed left them as they were.
    for number, label in ((1, "first start"), (2, "second start")):
        write(settings, deep_settings)
        write(os.path.join(folder, "downloads.json"), listed)
        start_and_close(session, x, start, f"deep files, {label}", number == 1)
        damaged = sorted(glob.glob(os.path.join(folder, "downloads.damaged-*.json")))
        check(len(damaged) == number, f"the list file was not set aside: {os.listdir(folder)}")
        for name in damaged:
            check(read(name) == listed, f"{name} does not hold the list file as it was")
        saved = read_settings(settings)
        check(
            saved.get("language") == "en" and saved.get("destination") != "/deep",
            f"the settings are not the defaults: {saved}",
        )
        print(f"{label}: the list file was set aside, the settings are the defaults", flush=True)


def marked_settings(session, x, arguments, env):
    start = Start(session, arguments, env, "marked")
    folder = start.folder
    settings = os.path.join(folder, "settings.json")
    destination = os.path.join(folder, "保存先")
    edited = {"destination": destination, "language": "ja", "cookie_browser": "None"}
    text = (
        '{\r\n  "destination": "' + destination + '",\r\n  "language": "ja",\r\n'
        '  "cookie_browser": "None"\r\n}'
    )
    write(settings, BYTE_ORDER_MARK + text.encode("utf-8"))

    start_and_close(session, x, start, "settings with a byte-order mark", False)
    saved = read_settings(settings)
    for name, value in edited.items():
        check(saved.get(name) == value, f'"{name}" is {saved.get(name)!r}, not {value!r}: {saved}')
    check(not read(settings).startswith(BYTE_ORDER_MARK), "the app wrote a byte-order mark")
    print("the settings saved with a byte-order mark were taken and kept", flush=True)


def limits(session, arguments):
    display = session.start_xvfb()
    bus_address = session.start_session_bus()
    env = session.app_env(display, bus_address, "en_US.UTF-8")
    x = XClient(display)
    try:
        deep_files(session, x, arguments, env)
        marked_settings(session, x, arguments, env)
    finally:
        x.close()


def main():
    arguments = parse_arguments()
    return run("file-limits", lambda session: limits(session, arguments))


if __name__ == "__main__":
    sys.exit(main())
