"""Photographs the real window with a video analysed, for the README.

Copies the built application directory into a scratch folder, starts it on a private Xvfb under
Openbox with the scratch folder as its home, has it analyse a video of the test bench's media
server (the engine laid out by the build, with the test bench's engine plugin on PYTHONPATH),
waits for the title, the ranked formats and the thumbnail, and saves the framed window as a
small PNG. The user's own files are never touched: besides the PNG it writes only in its scratch
folder, and the media server keeps its generated media in the system's temporary folder, as
for the tests.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import time

TESTS_DESKTOP = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "desktop")
sys.path.insert(0, os.path.abspath(TESTS_DESKTOP))

from accessibility_test import AtSpi, start_accessibility_bus  # noqa: E402
from desktop_session import ACCESSIBILITY_ON, check, require_program, run  # noqa: E402
from real_window_test import (  # noqa: E402
    Controls,
    Input,
    Window,
    start_media_server,
    wait_until_true,
)
from screenshot_test import colour_count, grab_painted, parse_ppm  # noqa: E402
from window_manager import start_openbox  # noqa: E402

APP_TIMEOUT = 90.0
TREE_TIMEOUT = 60.0
ANALYSIS_TIMEOUT = 180.0
EXIT_TIMEOUT = 30.0
# The test bench's video with a plain title, four video formats, one audio format, a thumbnail
# and subtitles in three languages.
VIDEO_ID = "subs"
FORMAT_ROWS = 5
THUMBNAIL_WAIT = "Waiting for thumbnail…"
# Shown in the Save to field only; nothing is downloaded.
DESTINATION = "/home/user/Downloads"
# A window of a few flat colours and one small picture loses nothing a reader sees in a palette.
PNG_COLOURS = 256


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app-dir", required=True, help="the built application directory")
    parser.add_argument("--title", required=True, help="the main window's title")
    parser.add_argument("--testbench-dir", required=True, help="tests/testbench in the sources")
    parser.add_argument("--output", required=True, help="the PNG to write")
    return parser.parse_args()


def scratch_app(session, app_dir):
    """A portable copy of the application directory whose settings keep the engine from
    updating itself and the release check off, with a home of its own beside it."""
    copy = session.path("app")
    shutil.copytree(app_dir, copy, symlinks=True)
    check(
        not os.path.exists(os.path.join(copy, "installed_layout")),
        f"{app_dir} is the installed layout, whose settings live in the user's folders",
    )
    # A preferred subtitle language, chosen again for the video that offers it.
    settings = {
        "cookie_browser": "None",
        "destination": DESTINATION,
        "language": "en",
        "subtitle_language": "en",
    }
    with open(os.path.join(copy, "settings.json"), "w", encoding="utf-8") as out:
        json.dump(settings, out)
    with open(os.path.join(copy, "engine_update_check.txt"), "w", encoding="ascii") as out:
        out.write(f"{time.time()}")
    with open(os.path.join(copy, "app_config.json"), "w", encoding="ascii") as out:
        json.dump({"auto_check_updates": False}, out)
    home = session.path("home")
    for folder in ("config", "cache", "data"):
        os.makedirs(os.path.join(home, folder))
    return os.path.join(copy, "tavrin-video-downloader"), home


def save_small_png(data, path):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    subprocess.run(
        ["convert", "ppm:-", "-strip", "+dither", "-colors", str(PNG_COLOURS),
         "-define", "png:compression-level=9", f"png8:{path}"],
        input=data,
        check=True,
        timeout=120,
    )


def photograph(arguments, session):
    require_program("import", "imagemagick")
    require_program("convert", "imagemagick")
    port = start_media_server(session, arguments.testbench_dir)
    executable, home = scratch_app(session, arguments.app_dir)
    display = session.start_xvfb()
    bus_address = start_accessibility_bus(session, display)
    _, wm = start_openbox(session, display)
    atspi = AtSpi()
    keys = Input(display)
    try:
        env = session.app_env(
            display,
            bus_address,
            "en_US.UTF-8",
            {
                **ACCESSIBILITY_ON,
                "PYTHONPATH": arguments.testbench_dir,
                "PYTHONDONTWRITEBYTECODE": "1",
                "HOME": home,
                "XDG_CONFIG_HOME": os.path.join(home, "config"),
                "XDG_CACHE_HOME": os.path.join(home, "cache"),
                "XDG_DATA_HOME": os.path.join(home, "data"),
            },
        )
        app = session.start_app(executable, env)
        x_window = wm.wait_for_managed_window(arguments.title, app, APP_TIMEOUT)
        window = Window(atspi, atspi.wait_for_application(app, APP_TIMEOUT))
        controls = Controls(window, atspi)

        keys.click(window.centre(controls.url_field))
        wait_until_true(
            lambda: window.is_focused(controls.url_field) and wm.has_input_focus(x_window),
            TREE_TIMEOUT,
            "the URL field to take the keyboard focus",
            window.describe_focus,
        )
        keys.type_text(f"http://127.0.0.1:{port}/watch/{VIDEO_ID}")
        label_roles = {atspi.pyatspi.ROLE_LABEL}
        wait_until_true(
            lambda: window.row_count(controls.formats) == FORMAT_ROWS
            and window.is_enabled(controls.download)
            and window.find(label_roles, THUMBNAIL_WAIT) is None,
            ANALYSIS_TIMEOUT,
            f"{FORMAT_ROWS} formats and the thumbnail",
            lambda: f"{window.row_count(controls.formats)} rows; "
            f"log: {window.text(controls.log)!r}",
        )
        # Off the window, so that no control is drawn as hovered.
        subprocess.run(
            ["xdotool", "mousemove", "--sync", "1900", "1060"],
            env=dict(os.environ, DISPLAY=display),
            check=True,
            timeout=60,
        )
        data = grab_painted(display, wm.frame(x_window))
        width, height, pixels = parse_ppm(data)
        save_small_png(data, arguments.output)
        print(
            f"saved {arguments.output}: {width}x{height}, {colour_count(pixels)} colours grabbed, "
            f"{os.path.getsize(arguments.output)} bytes",
            flush=True,
        )
        status = wm.close_through_manager(x_window, app, EXIT_TIMEOUT)
        check(status == 0, f"the application exited with status {status}, not 0")
    finally:
        wm.close()


def main():
    arguments = parse_arguments()
    return run("window-screenshot", lambda session: photograph(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
