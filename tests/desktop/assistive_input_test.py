"""Drives the real executable as an assistive tool does: puts the destination and the URL
into their fields through AT-SPI (EditableText.setTextContents, as voice control and
on-screen keyboards that commit whole words do) and presses buttons through their AT-SPI
actions, with the real engine and the test bench's media server.

The URL is that of a video whose title holds every character Windows refuses in file
names, a time of day and a trailing question mark, for which the engine writes substitutes
of its own. After the download lands in the destination given through AT-SPI, Download is
pressed again: the overwrite question must come and name the file the engine wrote; No
leaves the file and the window at rest, Yes has the engine replace the file.
"""

import argparse
import os
import sys
import time

from accessibility_test import AtSpi, start_accessibility_bus
from desktop_session import check, require_program, require_python_module, run
from real_window_test import (
    ANALYSIS_TIMEOUT,
    APP_TIMEOUT,
    DOWNLOAD_COMPLETE,
    DOWNLOAD_TIMEOUT,
    EXIT_TIMEOUT,
    STATUS_COMPLETE,
    TREE_TIMEOUT,
    Window,
    make_real_app_dir,
    start_media_server,
    stream_kinds,
    testbench_app_env,
    wait_until_true,
)
from screenshot_test import grab_painted, save_png
from x_window import XClient

VIDEO_ID = "marks"
# Four video rows and the audio row.
FORMAT_ROWS = 5
QUESTION_TIMEOUT = 30.0
SCREENSHOT = "assistive-overwrite-question.png"
KEPT = b"kept"


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--testbench-dir", required=True, help="tests/testbench in the sources")
    parser.add_argument("--output-dir", required=True, help="where the screenshot goes")
    return parser.parse_args()


def set_text(window, field, text):
    """Replaces the field's whole text as an assistive tool does, and reads it back."""
    field.queryEditableText().setTextContents(text)
    check(
        window.text(field) == text,
        f"the field {field.name!r} holds {window.text(field)!r} after setTextContents({text!r})",
    )


def press(accessible):
    """Runs the button's press action, as a screen reader's activation does."""
    action = accessible.queryAction()
    names = [action.getName(index) for index in range(action.nActions)]
    check(names, f"{accessible.name!r} offers no action")
    action.doAction(0)


def media_files(folder):
    return sorted(name for name in os.listdir(folder) if name.endswith(".mp4"))


def assistive_input(arguments, session):
    require_python_module("pyatspi", "python3-pyatspi")
    require_program("import", "imagemagick")
    require_program("ffprobe", "ffmpeg")
    os.makedirs(arguments.output_dir, exist_ok=True)
    screenshot_path = os.path.join(arguments.output_dir, SCREENSHOT)
    if os.path.exists(screenshot_path):
        os.remove(screenshot_path)

    port = start_media_server(session, arguments.testbench_dir)
    url = f"http://127.0.0.1:{port}/watch/{VIDEO_ID}"
    # settings.json names one folder; the download must go to the one given through AT-SPI.
    saved_destination = session.path("saved")
    destination = session.path("Assistive 保存")
    executable = make_real_app_dir(session, arguments.executable, saved_destination)

    display = session.start_xvfb()
    bus_address = start_accessibility_bus(session, display)
    atspi = AtSpi()
    x = XClient(display)
    try:
        env = testbench_app_env(session, display, bus_address, arguments.testbench_dir)
        app = session.start_app(executable, env)
        x_window = x.wait_for_mapped_window(arguments.title, app, APP_TIMEOUT)
        window = Window(atspi, atspi.wait_for_application(app, APP_TIMEOUT))
        text_roles = atspi.text_roles
        button_roles = {atspi.pyatspi.ROLE_PUSH_BUTTON}
        url_field = window.wait_for(text_roles, "Video URL", TREE_TIMEOUT)
        save_to = window.wait_for(text_roles, "Save to", TREE_TIMEOUT)
        formats = window.wait_for(
            atspi.list_roles, "Available Video Formats (select one to download)", TREE_TIMEOUT
        )
        log = window.wait_for(text_roles, "Log", TREE_TIMEOUT)
        download = window.wait_for(button_roles, "Download", TREE_TIMEOUT)
        check(
            window.text(save_to) == saved_destination,
            f"the Save to field starts with {window.text(save_to)!r}",
        )

        set_text(window, save_to, destination)
        set_text(window, url_field, url)
        wait_until_true(
            lambda: window.row_count(formats) == FORMAT_ROWS and window.is_enabled(download),
            ANALYSIS_TIMEOUT,
            "the analysis of the URL set through AT-SPI to fill the list and enable Download",
            lambda: f"{window.row_count(formats)} rows; log: {window.text(log)!r}",
        )
        print(f"the analysis listed {window.row_count(formats)} formats", flush=True)

        label_roles = {atspi.pyatspi.ROLE_LABEL}

        def completed_runs():
            return window.text(log).count(DOWNLOAD_COMPLETE)

        def folder_state():
            kept = media_files(destination) if os.path.isdir(destination) else None
            return f"the destination holds {kept}; log: {window.text(log)!r}"

        def wait_for_complete(runs):
            wait_until_true(
                lambda: completed_runs() == runs
                and window.find(label_roles, STATUS_COMPLETE) is not None
                and window.is_enabled(download),
                DOWNLOAD_TIMEOUT,
                f"download number {runs} to complete",
                folder_state,
            )

        press(download)
        wait_for_complete(1)
        check(not os.path.exists(saved_destination), "the download went to the saved folder")
        videos = media_files(destination)
        check(len(videos) == 1, f"the destination given through AT-SPI holds {videos}")
        video = os.path.join(destination, videos[0])
        print(f"the engine wrote {videos[0]!r}", flush=True)

        message = f"A file with the same name already exists.\n\n{videos[0]}\n\nOverwrite it?"

        def question():
            return window.find(label_roles, message)

        def answer(button_name):
            wait_until_true(
                lambda: question() is not None,
                QUESTION_TIMEOUT,
                f"the question {message!r}",
                lambda: f"log: {window.text(log)[-500:]!r}",
            )
            if button_name == "No":
                save_png(grab_painted(display, x.root), screenshot_path)
            press(window.wait_for(button_roles, button_name, TREE_TIMEOUT))
            wait_until_true(
                lambda: question() is None, QUESTION_TIMEOUT, "the question to close", lambda: ""
            )

        with open(video, "wb") as out:
            out.write(KEPT)
        log_before = window.text(log)
        press(download)
        answer("No")
        time.sleep(1.0)
        with open(video, "rb") as kept:
            check(kept.read() == KEPT, "No let the file be replaced")
        check(window.text(log) == log_before, "No wrote to the log")
        check(window.is_enabled(download), "after No, Download is not available")
        check(window.find(label_roles, STATUS_COMPLETE) is not None, "No changed the status line")
        check(not window.is_enabled(window.find(button_roles, "Cancel")), "after No, Cancel is on")

        press(download)
        answer("Yes")
        wait_for_complete(2)
        check(media_files(destination) == videos, f"{folder_state()}, not just {videos}")
        with open(video, "rb") as replaced:
            check(replaced.read(len(KEPT) + 1) != KEPT, "Yes left the file as it was")
        streams = stream_kinds(video)
        check("video" in streams and "audio" in streams, f"{video} has the streams {streams}")

        status = x.close_and_wait(x_window, app, EXIT_TIMEOUT)
        check(status == 0, f"the application exited with status {status}, not 0")
    finally:
        x.close()


def main():
    arguments = parse_arguments()
    return run("assistive-input", lambda session: assistive_input(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
