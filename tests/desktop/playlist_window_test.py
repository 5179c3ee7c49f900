"""Saves the ticked videos of a list as a person would, under a real window manager: types the
address of a test-bench list of three videos whose second fails when opened, waits for its
videos to take the format list's place, clears the first with the space bar, clicks Download,
and reads the closing box and the log; the third video is saved, the failure explained.

The application runs the real engine and muxer against the test bench, as real_window_test.py
does. Screenshots are kept for people to look at: the framed window with the list, and the
whole screen with the closing box over the window.
"""

import argparse
import os
import subprocess
import sys

from accessibility_test import AtSpi, start_accessibility_bus
from desktop_session import check, require_program, require_python_module, run
from real_window_test import (
    Input,
    Window,
    make_real_app_dir,
    screenshot,
    start_media_server,
    stream_kinds,
    testbench_app_env,
    wait_until_true,
)
from screenshot_test import colour_count, parse_ppm, save_png
from window_manager import start_openbox

APP_TIMEOUT = 90.0
TREE_TIMEOUT = 60.0
ANALYSIS_TIMEOUT = 180.0
RUN_TIMEOUT = 400.0
EXIT_TIMEOUT = 30.0

LIST_ID = "list-3-fail2"
LIST_CAPTION = "Videos in the List (tick the ones to download)"
LIST_STATUS = "Analysis complete: 3 videos"
LIST_TITLE = "Title: Test list of 3 日本語"
CLIPS = ("List clip 1 日本語", "List clip 2 日本語", "List clip 3 日本語")
SUMMARY_TITLE = "Playlist Download"
SUMMARY = f"Saved: 1\nSkipped (file exists): 0\nFailed: 1\n\nFailed videos:\n{CLIPS[1]}"
LOG_LINES = (
    "--- Playlist download started: 2 videos / best ---\n"
    f"[1/2] Failed: {CLIPS[1]}: The video could not be accessed. Check for regional "
    "restrictions, deletion, or sign-in requirements.\n"
    "ERROR: [TavrinTestbench] goneitem2: Video unavailable\n"
    f"[2/2] Saved: {CLIPS[2]}\n"
    "--- Playlist download finished: 1 saved, 0 skipped, 1 failed ---"
)
SCREENSHOTS = ("playlist-window-list.png", "playlist-window-summary.png")


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--testbench-dir", required=True, help="tests/testbench in the sources")
    parser.add_argument("--output-dir", required=True, help="where the screenshots go")
    return parser.parse_args()


def screenshot_screen(display, path):
    """Saves the whole screen, where a box stands beside the window that owns it."""
    result = subprocess.run(
        ["import", "-display", display, "-window", "root", "-depth", "8", "ppm:-"],
        capture_output=True,
        timeout=60,
        check=False,
    )
    check(result.returncode == 0, f"import failed: {result.stderr!r}")
    _, _, pixels = parse_ppm(result.stdout)
    save_png(result.stdout, path)
    print(f"saved {path}: {colour_count(pixels)} colours", flush=True)


def playlist_window(arguments, session):
    require_python_module("pyatspi", "python3-pyatspi")
    require_program("import", "imagemagick")
    require_program("ffprobe", "ffmpeg")
    os.makedirs(arguments.output_dir, exist_ok=True)
    for name in SCREENSHOTS:
        stale = os.path.join(arguments.output_dir, name)
        if os.path.exists(stale):
            os.remove(stale)

    port = start_media_server(session, arguments.testbench_dir)
    url = f"http://127.0.0.1:{port}/playlist/{LIST_ID}"
    destination = session.path("Lists 保存")
    executable = make_real_app_dir(session, arguments.executable, destination)

    display = session.start_xvfb()
    bus_address = start_accessibility_bus(session, display)
    _, wm = start_openbox(session, display)
    atspi = AtSpi()
    keys_and_mouse = Input(display)
    try:
        env = testbench_app_env(session, display, bus_address, arguments.testbench_dir)
        app = session.start_app(executable, env)
        x_window = wm.wait_for_managed_window(arguments.title, app, APP_TIMEOUT)
        window = Window(atspi, atspi.wait_for_application(app, APP_TIMEOUT))
        url_field = window.wait_for(atspi.text_roles, "Video URL", TREE_TIMEOUT)
        log = window.wait_for(atspi.text_roles, "Log", TREE_TIMEOUT)
        download = window.wait_for({atspi.pyatspi.ROLE_PUSH_BUTTON}, "Download", TREE_TIMEOUT)
        label_roles = {atspi.pyatspi.ROLE_LABEL}

        keys_and_mouse.click(window.centre(url_field))
        wait_until_true(
            lambda: window.is_focused(url_field) and wm.has_input_focus(x_window),
            TREE_TIMEOUT,
            "the click to give the URL field the keyboard focus",
            lambda: f"the field's states: {url_field.getState().getStates()}",
        )
        keys_and_mouse.type_text(url)
        wait_until_true(
            lambda: window.find(label_roles, LIST_STATUS) is not None
            and window.is_enabled(download),
            ANALYSIS_TIMEOUT,
            f"the status line {LIST_STATUS!r} and Download",
            lambda: f"log: {window.text(log)!r}",
        )
        videos = window.wait_for(atspi.list_roles, LIST_CAPTION, TREE_TIMEOUT)
        check(window.row_count(videos) == 3, f"the list shows {window.row_count(videos)} rows")
        check(window.find(label_roles, LIST_TITLE) is not None, f"no line reads {LIST_TITLE!r}")
        check(window.find(label_roles, "Videos: 3") is not None, "no line reads 'Videos: 3'")

        cell_roles = {
            atspi.pyatspi.ROLE_TABLE_CELL,
            atspi.pyatspi.ROLE_TREE_ITEM,
            atspi.pyatspi.ROLE_LIST_ITEM,
        }
        # The window's first size leaves room for the first rows only.
        keys_and_mouse.click(window.centre(window.wait_for(cell_roles, CLIPS[0], TREE_TIMEOUT)))
        keys_and_mouse.key("space")
        screenshot(display, wm, x_window, os.path.join(arguments.output_dir, SCREENSHOTS[0]))

        keys_and_mouse.click(window.centre(download))
        alert_roles = {atspi.pyatspi.ROLE_ALERT, atspi.pyatspi.ROLE_DIALOG}
        summary = window.wait_for(alert_roles, SUMMARY_TITLE, RUN_TIMEOUT)
        wait_until_true(
            lambda: window.find(label_roles, SUMMARY) is not None,
            TREE_TIMEOUT,
            f"the closing box to read {SUMMARY!r}",
            lambda: f"log: {window.text(log)!r}",
        )
        check(
            LOG_LINES in window.text(log),
            f"the log does not hold {LOG_LINES!r}: {window.text(log)!r}",
        )
        screenshot_screen(display, os.path.join(arguments.output_dir, SCREENSHOTS[1]))
        keys_and_mouse.click(window.centre(window.wait_for(
            {atspi.pyatspi.ROLE_PUSH_BUTTON}, "OK", TREE_TIMEOUT)))
        wait_until_true(
            lambda: window.find(alert_roles, SUMMARY_TITLE) is None,
            TREE_TIMEOUT,
            "the closing box to close",
            lambda: f"{summary}",
        )
        check(
            window.find(label_roles, "Finished: 1 saved, 0 skipped, 1 failed") is not None,
            "the status line does not sum up the run",
        )

        kept = sorted(os.listdir(destination))
        check(
            kept == [CLIPS[2] + ".jpg", CLIPS[2] + ".mp4"],
            f"the destination holds {kept}, not the third video and its thumbnail",
        )
        streams = stream_kinds(os.path.join(destination, CLIPS[2] + ".mp4"))
        check(
            streams == ["attached picture", "audio", "video"],
            f"the third video has the streams {streams}",
        )
        status = wm.close_through_manager(x_window, app, EXIT_TIMEOUT)
        check(status == 0, f"the application exited with status {status}, not 0")
    finally:
        wm.close()


def main():
    arguments = parse_arguments()
    return run("playlist-window", lambda session: playlist_window(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
