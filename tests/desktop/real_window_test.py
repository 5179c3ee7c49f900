"""Uses the real executable as a person would, under a real window manager: types a test-bench
address with real key events, waits for the format list, clicks Download, waits for the
download to complete; clicks the list's audio row and saves the sound alone; types the address
of a page with sound alone and saves it; closes the window through the window manager and
checks settings.json.

The application runs the real engine and muxer (tools/ links to the system's yt-dlp, ffmpeg and
ffprobe), with the test bench's engine plugin on PYTHONPATH and its media server on 127.0.0.1.
The window is read through the AT-SPI accessibility tree; the keys and clicks go through the
X server's XTEST extension (xdotool), at positions that AT-SPI reports. Screenshots of the
framed window are kept for people to look at.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import time

from accessibility_test import AtSpi, start_accessibility_bus
from desktop_session import (
    ACCESSIBILITY_ON,
    ENGINE_TOOLS,
    CheckFailed,
    _die_with_parent,
    check,
    require_program,
    require_python_module,
    run,
)
from screenshot_test import colour_count, grab_painted, parse_ppm, save_png
from window_manager import parse_geometry_text, read_settings, start_openbox

MEDIA_SERVER_TIMEOUT = 180.0
APP_TIMEOUT = 90.0
TREE_TIMEOUT = 60.0
# Analysis and download each run the real engine, which in the sanitizer build takes a while.
ANALYSIS_TIMEOUT = 180.0
DOWNLOAD_TIMEOUT = 300.0
EXIT_TIMEOUT = 30.0
MAX_DEPTH = 12

# The test bench's video whose title every file-name rule keeps as it is.
VIDEO_ID = "plain"
VIDEO_TITLE = "Plain clip 日本語"
# The plugin lists four video formats (each video-only) and one audio-only format, its row last.
FORMAT_ROWS = 5
AUDIO_ONLY = "Audio only"
# The test bench's page with sound alone: an AAC format and a podcast-style MP3.
AUDIO_PAGE_ID = "audio"
AUDIO_PAGE_TITLE = "Plain song 日本語"
AUDIO_PAGE_ROWS = 2
AUDIO_PAGE_STATUS = "Analysis complete: 2 audio formats"
DOWNLOAD_COMPLETE = "--- Download complete ---"
STATUS_COMPLETE = "Complete"
SCREENSHOTS = (
    "real-window-formats.png",
    "real-window-complete.png",
    "real-window-audio-page.png",
)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--testbench-dir", required=True, help="tests/testbench in the sources")
    parser.add_argument("--output-dir", required=True, help="where the screenshots go")
    return parser.parse_args()


def start_media_server(session, testbench_dir):
    """Starts the test bench's media server with a pipe on its standard input, which it
    takes as its lifeline, and returns its port."""
    log_path = session.path("media-server.log")
    with open(log_path, "wb") as log:
        process = subprocess.Popen(
            [sys.executable, "-B", os.path.join(testbench_dir, "media_server.py")],
            stdin=subprocess.PIPE,
            stdout=subprocess.PIPE,
            stderr=log,
            start_new_session=True,
            preexec_fn=_die_with_parent,
        )
    session.processes.append(process)
    session.logs[process.pid] = ("media-server", log_path)
    line = session.read_announcement(
        process, process.stdout.fileno(), MEDIA_SERVER_TIMEOUT, "media server"
    )
    words = line.split()
    check(
        len(words) == 2 and words[0] == "PORT" and words[1].isdigit(),
        f"the media server announced {line!r}, not 'PORT <n>'",
    )
    print(f"media server on 127.0.0.1:{words[1]} (pid {process.pid})", flush=True)
    return int(words[1])


def make_real_app_dir(session, executable, destination):
    """An application directory whose tools are the system's own engine and muxer, with
    settings that need no browser cookies and save into `destination`."""
    app_dir = session.path("app")
    tools = os.path.join(app_dir, "tools")
    os.makedirs(tools)
    copy = os.path.join(app_dir, os.path.basename(executable))
    shutil.copy2(executable, copy)
    for tool in ENGINE_TOOLS:
        system = shutil.which(tool)
        check(system is not None, f"'{tool}' is not installed: install the Debian package")
        os.symlink(system, os.path.join(tools, tool))
    settings = {"cookie_browser": "None", "destination": destination}
    with open(os.path.join(app_dir, "settings.json"), "w", encoding="utf-8") as out:
        json.dump(settings, out, ensure_ascii=False)
    # The network here is 127.0.0.1 only: a fresh self-update stamp keeps the engine from
    # updating itself, and the release check stays off.
    with open(os.path.join(app_dir, "engine_update_check.txt"), "w", encoding="ascii") as out:
        out.write(f"{time.time()}")
    with open(os.path.join(app_dir, "app_config.json"), "w", encoding="ascii") as out:
        json.dump({"auto_check_updates": False}, out)
    return copy


def testbench_app_env(session, display, bus_address, testbench_dir):
    """The app's environment in English, reachable through AT-SPI, with the test bench's
    engine plugin on PYTHONPATH for the engine it starts."""
    return session.app_env(
        display,
        bus_address,
        "en_US.UTF-8",
        {**ACCESSIBILITY_ON, "PYTHONPATH": testbench_dir, "PYTHONDONTWRITEBYTECODE": "1"},
    )


class Window:
    """The application's window as AT-SPI shows it."""

    def __init__(self, atspi, application):
        self.atspi = atspi
        self.pyatspi = atspi.pyatspi
        self.application = application

    def _walk(self):
        pending = [(self.application, 0)]
        while pending:
            accessible, depth = pending.pop()
            yield accessible
            if depth >= MAX_DEPTH:
                continue
            try:
                for index in range(accessible.childCount):
                    child = accessible.getChildAtIndex(index)
                    if child is not None:
                        pending.append((child, depth + 1))
            except self.atspi.errors:
                continue  # an object that went away while it was read

    def find(self, roles, name):
        """The one object with a role in `roles` named `name`, or None."""
        found = []
        for accessible in self._walk():
            try:
                if accessible.getRole() in roles and accessible.name == name:
                    found.append(accessible)
            except self.atspi.errors:
                continue
        check(len(found) <= 1, f"{len(found)} objects are named {name!r}")
        return found[0] if found else None

    def wait_for(self, roles, name, timeout):
        deadline = time.monotonic() + timeout
        while True:
            accessible = self.find(roles, name)
            if accessible is not None:
                return accessible
            if time.monotonic() >= deadline:
                raise CheckFailed(f"no object named {name!r} within {timeout:.0f} s")
            time.sleep(0.5)

    def centre(self, accessible):
        extents = accessible.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        check(
            extents.width > 0 and extents.height > 0,
            f"{accessible.name!r} has no area on the screen: {extents}",
        )
        return extents.x + extents.width // 2, extents.y + extents.height // 2

    def text(self, accessible):
        return accessible.queryText().getText(0, -1)

    def is_focused(self, accessible):
        return accessible.getState().contains(self.pyatspi.STATE_FOCUSED)

    def is_enabled(self, accessible):
        states = accessible.getState()
        return states.contains(self.pyatspi.STATE_ENABLED) and states.contains(
            self.pyatspi.STATE_SENSITIVE
        )

    def row_count(self, accessible):
        return accessible.queryTable().nRows


class Input:
    """Real key and mouse events through XTEST."""

    def __init__(self, display):
        require_program("xdotool", "xdotool")
        self.env = dict(os.environ, DISPLAY=display)

    def _run(self, *args):
        result = subprocess.run(
            ["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=60
        )
        check(
            result.returncode == 0,
            f"xdotool {' '.join(args)} failed with status {result.returncode}: "
            f"{result.stderr.strip()}",
        )

    def click(self, point):
        x, y = point
        self._run("mousemove", "--sync", str(x), str(y), "click", "1")

    def key(self, *names):
        self._run("key", "--delay", "40", *names)

    def type_text(self, text):
        self._run("type", "--delay", "40", text)


def wait_until_true(probe, timeout, what, describe):
    deadline = time.monotonic() + timeout
    while not probe():
        if time.monotonic() >= deadline:
            raise CheckFailed(f"timed out after {timeout:.0f} s waiting for {what}; {describe()}")
        time.sleep(0.5)


def screenshot(display, wm, window, path):
    """Saves the framed window, title bar included, once its picture has settled."""
    frame = wm.frame(window)
    data = grab_painted(display, frame)
    width, height, pixels = parse_ppm(data)
    frame_geometry = frame.get_geometry()
    check(
        (width, height) == (frame_geometry.width, frame_geometry.height),
        f"the screenshot is {width}x{height}, the frame {frame_geometry.width}x"
        f"{frame_geometry.height}",
    )
    save_png(data, path)
    print(f"saved {path}: {width}x{height}, {colour_count(pixels)} colours", flush=True)


def stream_kinds(path):
    """ffprobe's streams of `path` as "audio", "video" or "attached picture", sorted."""
    result = subprocess.run(
        ["ffprobe", "-v", "error", "-print_format", "json", "-show_streams", path],
        capture_output=True,
        timeout=60,
        check=False,
    )
    check(result.returncode == 0, f"ffprobe cannot read {path}: {result.stderr!r}")
    kinds = []
    for stream in json.loads(result.stdout)["streams"]:
        if stream.get("disposition", {}).get("attached_pic"):
            kinds.append("attached picture")
        else:
            kinds.append(stream.get("codec_type"))
    return sorted(kinds)


def save_sound_alone(window, keys_and_mouse, download, log, destination, cell_roles):
    """Clicks the list's audio row and Download, and checks the M4A that the video's sound
    makes beside the video."""
    audio_cell = window.wait_for(cell_roles, AUDIO_ONLY, TREE_TIMEOUT)
    keys_and_mouse.click(window.centre(audio_cell))
    keys_and_mouse.click(window.centre(download))
    sound = os.path.join(destination, VIDEO_TITLE + ".m4a")
    wait_until_true(
        lambda: window.text(log).count(DOWNLOAD_COMPLETE) == 2 and os.path.isfile(sound),
        DOWNLOAD_TIMEOUT,
        f"a second {DOWNLOAD_COMPLETE!r} in the log and {sound}",
        lambda: f"the destination holds {sorted(os.listdir(destination))}; "
        f"log: {window.text(log)!r}",
    )
    check(
        f"--- Download started: audio only / AAC / format 140 / {VIDEO_TITLE}.m4a ---"
        in window.text(log),
        f"the log does not name the audio row and its file: {window.text(log)!r}",
    )
    kept = sorted(os.listdir(destination))
    check(
        kept == [VIDEO_TITLE + ".jpg", VIDEO_TITLE + ".m4a", VIDEO_TITLE + ".mp4"],
        f"the destination holds {kept}, not the video, its sound and its thumbnail",
    )
    streams = stream_kinds(sound)
    check(
        streams == ["attached picture", "audio"],
        f"{sound} has the streams {streams}, not the sound and the thumbnail",
    )


def real_window(arguments, session):
    require_python_module("pyatspi", "python3-pyatspi")
    require_program("import", "imagemagick")
    require_program("ffprobe", "ffmpeg")
    os.makedirs(arguments.output_dir, exist_ok=True)
    # A failed run must not leave an earlier run's picture looking current.
    for name in SCREENSHOTS:
        stale = os.path.join(arguments.output_dir, name)
        if os.path.exists(stale):
            os.remove(stale)

    port = start_media_server(session, arguments.testbench_dir)
    url = f"http://127.0.0.1:{port}/watch/{VIDEO_ID}"
    destination = session.path("Videos 保存")
    executable = make_real_app_dir(session, arguments.executable, destination)
    settings_path = os.path.join(os.path.dirname(executable), "settings.json")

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
        text_roles = atspi.text_roles
        url_field = window.wait_for(text_roles, "Video URL", TREE_TIMEOUT)
        formats = window.wait_for(
            atspi.list_roles, "Available Video Formats (select one to download)", TREE_TIMEOUT
        )
        save_to = window.wait_for(text_roles, "Save to", TREE_TIMEOUT)
        log = window.wait_for(text_roles, "Log", TREE_TIMEOUT)
        download = window.wait_for({atspi.pyatspi.ROLE_PUSH_BUTTON}, "Download", TREE_TIMEOUT)
        check(window.text(url_field) == "", f"the URL field starts with {window.text(url_field)!r}")
        check(window.row_count(formats) == 0, "the format list has rows before any analysis")
        check(not window.is_enabled(download), "Download is available before any analysis")
        # Were settings.json not read, the download would go to the user's own Downloads.
        check(
            window.text(save_to) == destination,
            f"the Save to field holds {window.text(save_to)!r}, not the destination "
            f"{destination!r} of settings.json",
        )

        keys_and_mouse.click(window.centre(url_field))
        # Keys typed before the window manager has handed the focus over would go elsewhere.
        wait_until_true(
            lambda: window.is_focused(url_field) and wm.has_input_focus(x_window),
            TREE_TIMEOUT,
            "the click to give the URL field the keyboard focus",
            lambda: f"the field's states: {url_field.getState().getStates()}",
        )
        keys_and_mouse.type_text(url)
        wait_until_true(
            lambda: window.text(url_field) == url,
            TREE_TIMEOUT,
            f"the URL field to hold {url!r}",
            lambda: f"it holds {window.text(url_field)!r}",
        )
        wait_until_true(
            lambda: window.row_count(formats) == FORMAT_ROWS and window.is_enabled(download),
            ANALYSIS_TIMEOUT,
            "the format list to fill and Download to become available",
            lambda: f"{window.row_count(formats)} rows; log: {window.text(log)!r}",
        )
        print(
            f"analysis listed {window.row_count(formats)} formats; log: {window.text(log)!r}",
            flush=True,
        )
        screenshot(display, wm, x_window, os.path.join(arguments.output_dir, SCREENSHOTS[0]))

        keys_and_mouse.click(window.centre(download))
        expected = os.path.join(destination, VIDEO_TITLE + ".mp4")

        def download_state():
            kept = sorted(os.listdir(destination)) if os.path.isdir(destination) else None
            return f"the destination holds {kept}; log: {window.text(log)!r}"

        label_roles = {atspi.pyatspi.ROLE_LABEL}
        wait_until_true(
            lambda: DOWNLOAD_COMPLETE in window.text(log)
            and window.find(label_roles, STATUS_COMPLETE) is not None
            and os.path.isfile(expected),
            DOWNLOAD_TIMEOUT,
            f"{DOWNLOAD_COMPLETE!r} in the log, the status line {STATUS_COMPLETE!r} and {expected}",
            download_state,
        )
        print(f"log after the download: {window.text(log)!r}", flush=True)
        # The embed-thumbnail box is ticked by default, and the engine keeps the thumbnail
        # it wrote beside the video; nothing else (no partial or unmerged file) is left.
        kept = sorted(os.listdir(destination))
        check(
            kept == [VIDEO_TITLE + ".jpg", VIDEO_TITLE + ".mp4"],
            f"the destination holds {kept}, not the video and its thumbnail",
        )
        streams = stream_kinds(expected)
        check(
            streams == ["attached picture", "audio", "video"],
            f"{expected} has the streams {streams}, not a video, an audio and the thumbnail",
        )
        screenshot(display, wm, x_window, os.path.join(arguments.output_dir, SCREENSHOTS[1]))

        cell_roles = {
            atspi.pyatspi.ROLE_TABLE_CELL,
            atspi.pyatspi.ROLE_TREE_ITEM,
            atspi.pyatspi.ROLE_LIST_ITEM,
        }
        save_sound_alone(window, keys_and_mouse, download, log, destination, cell_roles)

        keys_and_mouse.click(window.centre(url_field))
        keys_and_mouse.key("ctrl+a", "BackSpace")
        audio_url = f"http://127.0.0.1:{port}/watch/{AUDIO_PAGE_ID}"
        keys_and_mouse.type_text(audio_url)
        wait_until_true(
            lambda: window.row_count(formats) == AUDIO_PAGE_ROWS
            and window.find(label_roles, AUDIO_PAGE_STATUS) is not None
            and window.is_enabled(download),
            ANALYSIS_TIMEOUT,
            f"{AUDIO_PAGE_ROWS} audio rows, the status line {AUDIO_PAGE_STATUS!r} and Download",
            lambda: f"{window.row_count(formats)} rows; log: {window.text(log)!r}",
        )
        screenshot(display, wm, x_window, os.path.join(arguments.output_dir, SCREENSHOTS[2]))
        keys_and_mouse.click(window.centre(download))
        song = os.path.join(destination, AUDIO_PAGE_TITLE + ".m4a")
        wait_until_true(
            lambda: window.text(log).count(DOWNLOAD_COMPLETE) == 3 and os.path.isfile(song),
            DOWNLOAD_TIMEOUT,
            f"a third {DOWNLOAD_COMPLETE!r} in the log and {song}",
            download_state,
        )
        streams = stream_kinds(song)
        check(
            streams == ["attached picture", "audio"],
            f"{song} has the streams {streams}, not the sound and the thumbnail",
        )

        placement = wm.placement(x_window)
        status = wm.close_through_manager(x_window, app, EXIT_TIMEOUT)
        check(status == 0, f"the application exited with status {status}, not 0")
        settings = read_settings(settings_path)
        print(f"settings.json after closing: {settings}", flush=True)
        check(
            settings.get("destination") == destination,
            f"settings.json has destination {settings.get('destination')!r}, not {destination!r}",
        )
        check(
            settings.get("cookie_browser") == "None",
            f"settings.json has cookie_browser {settings.get('cookie_browser')!r}, not 'None'",
        )
        check(
            settings.get("window_state") == "normal",
            f"settings.json has window_state {settings.get('window_state')!r}, not 'normal'",
        )
        geometry = settings.get("window_geometry")
        check(
            parse_geometry_text(geometry) is not None and geometry == placement.text(),
            f"settings.json has window_geometry {geometry!r}; the window had {placement}",
        )
    finally:
        wm.close()


def main():
    arguments = parse_arguments()
    return run("real-window", lambda session: real_window(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
