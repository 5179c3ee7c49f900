"""Uses the real executable as a person would, under a real window manager: types a test-bench
address with real key events, waits for the format list, presses Download with the keyboard and,
while that download runs, picks the list's audio row and adds it too; both are saved in turn and
the Downloads tab shows them so. Along the way the keyboard focus goes to Cancel while a
download runs, on from there past the presets and More… to the tabs rather than to the window's
first control, and back to Download when the runs end. It then types the address of a page with sound alone, starts its
download, adds a second page's while that runs, and closes the window through the window
manager mid-download: settings.json is checked, and the next start, in Japanese, brings both rows
back and saves them.

The application runs the real engine and muxer (tools/ links to the system's yt-dlp, ffmpeg and
ffprobe), with the test bench's engine plugin on PYTHONPATH and its media server on 127.0.0.1,
which holds the media back while the test adds downloads behind a running one.
The window is read through the AT-SPI accessibility tree; the keys and clicks go through the
X server's XTEST extension (xdotool), at positions that AT-SPI reports. Screenshots of the
framed window are kept for people to look at.
"""

import argparse
import contextlib
import json
import os
import shutil
import subprocess
import sys
import time
import urllib.request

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
# The test bench's page with an Opus sound alone, the one format it lists.
OPUS_PAGE_ID = "opus"
OPUS_PAGE_TITLE = "Plain opus song 日本語"
DOWNLOAD_COMPLETE = "--- Download complete ---"
STATUS_COMPLETE = "Complete"
# The download list's tab and the list, which share one name, its columns, and its states.
DOWNLOADS = {"en": "Downloads", "ja": "ダウンロード一覧"}
TITLE_COLUMN = 0
STATE_COLUMN = 3
QUEUED = "Queued"
STARTING = "Starting…"
SAVED = {"en": "Saved", "ja": "保存しました"}
UPDATES = "Check for Updates"
# More Tabs than the window has controls: a focus that has not arrived by then never will.
MOST_TABS = 30
SCREENSHOTS = (
    "real-window-formats.png",
    "real-window-downloads-queued.png",
    "real-window-downloads-en.png",
    "real-window-downloads-ja.png",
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

    def is_showing(self, accessible):
        return accessible.getState().contains(self.pyatspi.STATE_SHOWING)

    def focused(self):
        """The objects that have the keyboard focus. Qt marks the current tab of a tab bar as
        focused wherever the focus is, so tabs are left out."""
        found = []
        for accessible in self._walk():
            try:
                tab = accessible.getRole() == self.pyatspi.ROLE_PAGE_TAB
                if self.is_focused(accessible) and not tab:
                    found.append(accessible)
            except self.atspi.errors:
                continue
        return found

    def describe_focus(self):
        names = []
        for accessible in self.focused():
            try:
                names.append(f"{accessible.getRoleName()} {accessible.name!r}")
            except self.atspi.errors:
                continue
        return f"the focus is on {names or 'no object'}"

    def cells(self, table, column):
        """The texts of one column of a table, top to bottom."""
        cells = table.queryTable()
        return [cells.getAccessibleAt(row, column).name for row in range(cells.nRows)]


class Input:
    """Real key and mouse events through XTEST."""

    def __init__(self, display):
        require_program("xdotool", "xdotool")
        self.env = dict(os.environ, DISPLAY=display)
        self.pointer = None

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
        # A synchronous move to where the pointer already is waits in vain for it to move.
        if point == self.pointer:
            self._run("click", "1")
        else:
            self._run("mousemove", "--sync", str(x), str(y), "click", "1")
        self.pointer = point

    def key(self, *names):
        self._run("key", "--delay", "40", *names)

    def type_text(self, text):
        self._run("type", "--delay", "40", text)


def tab_to(window, keys, target):
    """Presses Tab until `target` has the keyboard focus, as a user goes along the window;
    after each press it waits for the focus to move, so that no press is counted twice."""
    for _ in range(MOST_TABS):
        if window.is_focused(target):
            return
        before = window.focused()
        keys.key("Tab")
        wait_until_true(
            lambda: window.focused() != before,
            TREE_TIMEOUT,
            "Tab to move the focus",
            window.describe_focus,
        )
    check(
        window.is_focused(target),
        f"{MOST_TABS} presses of Tab did not bring the focus to {target.name!r}; "
        f"{window.describe_focus()}",
    )


def tell_media_server(port, path):
    with urllib.request.urlopen(f"http://127.0.0.1:{port}{path}", timeout=30) as answer:
        check(answer.status == 200, f"the media server answered {path} with {answer.status}")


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


class Controls:
    """The main window's controls that the test works with, found by their English names."""

    def __init__(self, window, atspi):
        push_button = {atspi.pyatspi.ROLE_PUSH_BUTTON}
        self.url_field = window.wait_for(atspi.text_roles, "Video URL", TREE_TIMEOUT)
        self.formats = window.wait_for(
            atspi.list_roles, "Available Video Formats (select one to download)", TREE_TIMEOUT
        )
        self.save_to = window.wait_for(atspi.text_roles, "Save to", TREE_TIMEOUT)
        self.log = window.wait_for(atspi.text_roles, "Log", TREE_TIMEOUT)
        self.download = window.wait_for(push_button, "Download", TREE_TIMEOUT)
        self.cancel = window.wait_for(push_button, "Cancel", TREE_TIMEOUT)
        self.preset_choice = window.wait_for(
            {atspi.pyatspi.ROLE_COMBO_BOX}, "Presets", TREE_TIMEOUT
        )
        self.presets = window.wait_for(push_button, "Presets", TREE_TIMEOUT)
        self.more = window.wait_for(push_button, "More…", TREE_TIMEOUT)
        self.updates = window.wait_for(push_button, UPDATES, TREE_TIMEOUT)
        # The tab bar is called after its current tab.
        self.tabs = window.wait_for({atspi.pyatspi.ROLE_PAGE_TAB_LIST}, "Log", TREE_TIMEOUT)
        self.downloads = window.wait_for(atspi.list_roles, DOWNLOADS["en"], TREE_TIMEOUT)


@contextlib.contextmanager
def media_held(port):
    """The media server holds the media back within the block, and lets go also when a check
    in it fails, so that no engine is left waiting."""
    tell_media_server(port, "/hold")
    try:
        yield
    finally:
        tell_media_server(port, "/release")


def list_rows(window, downloads):
    """The download list's rows as (title, state) pairs; Qt shows none while its tab is
    hidden."""
    return list(zip(window.cells(downloads, TITLE_COLUMN), window.cells(downloads, STATE_COLUMN)))


def is_running(state):
    """Whether a row's state is that of a run: starting, or its progress."""
    return state == STARTING or "%" in state


def two_downloads(window, keys, port, controls, destination, shoot):
    """Presses Download with the keyboard, and while that video downloads clicks the list's
    audio row and Download; checks where the focus goes, and that both end "Saved" in the
    Downloads tab, the second after the first."""
    c = controls
    cell_roles = {
        window.pyatspi.ROLE_TABLE_CELL,
        window.pyatspi.ROLE_TREE_ITEM,
        window.pyatspi.ROLE_LIST_ITEM,
    }
    video = os.path.join(destination, VIDEO_TITLE + ".mp4")
    sound = os.path.join(destination, VIDEO_TITLE + ".m4a")

    def state():
        kept = sorted(os.listdir(destination)) if os.path.isdir(destination) else None
        return (
            f"the list shows {list_rows(window, c.downloads)}; {window.describe_focus()}; "
            f"the destination holds {kept}; log: {window.text(c.log)!r}"
        )

    with media_held(port):
        tab_to(window, keys, c.download)
        keys.key("space")
        wait_until_true(
            lambda: window.is_enabled(c.cancel) and window.is_focused(c.cancel),
            TREE_TIMEOUT,
            "Cancel to take the focus from the pressed Download",
            state,
        )
        check(window.is_enabled(c.download), f"Download is disabled while one runs; {state()}")
        # On from Cancel, Tab passes the presets' drop-down, their button and More… to the tabs.
        here = c.cancel
        for there, name in (
            (c.preset_choice, "the presets' drop-down"),
            (c.presets, "Presets"),
            (c.more, "More…"),
            (c.tabs, "the tabs"),
        ):
            keys.key("Tab")
            wait_until_true(lambda: not window.is_focused(here), TREE_TIMEOUT, "Tab", state)
            check(
                not window.is_focused(c.updates),
                f"Tab went round to the window's first control; {state()}",
            )
            check(window.is_focused(there), f"Tab did not reach {name}; {state()}")
            here = there
        keys.key("Right")
        wait_until_true(
            lambda: window.is_showing(c.downloads), TREE_TIMEOUT, "the Downloads tab", state
        )

        keys.click(window.centre(window.wait_for(cell_roles, AUDIO_ONLY, TREE_TIMEOUT)))
        keys.click(window.centre(c.download))
        wait_until_true(
            lambda: window.row_count(c.downloads) == 2, TREE_TIMEOUT, "a second row", state
        )
        rows = list_rows(window, c.downloads)
        check(
            [title for title, _ in rows] == [VIDEO_TITLE, VIDEO_TITLE]
            and is_running(rows[0][1])
            and rows[1][1] == QUEUED,
            f"the list does not show the video running and its sound waiting; {state()}",
        )
        # A download that waits leaves the focus where the next one is added.
        check(window.is_focused(c.download), f"Download lost the focus; {state()}")
        shoot(SCREENSHOTS[1])
        keys.key("Tab")
        wait_until_true(lambda: window.is_focused(c.cancel), TREE_TIMEOUT, "Tab to Cancel", state)

    wait_until_true(
        lambda: list_rows(window, c.downloads) == [(VIDEO_TITLE, SAVED["en"])] * 2
        and window.text(c.log).count(DOWNLOAD_COMPLETE) == 2
        and os.path.isfile(sound),
        DOWNLOAD_TIMEOUT,
        f"both rows {SAVED['en']!r}, two {DOWNLOAD_COMPLETE!r} in the log and {sound}",
        state,
    )
    wait_until_true(
        lambda: window.is_focused(c.download) and not window.is_enabled(c.cancel),
        TREE_TIMEOUT,
        "the focus to come back to Download when the runs end",
        state,
    )
    check(
        window.find({window.pyatspi.ROLE_LABEL}, STATUS_COMPLETE) is not None,
        f"the status line does not say {STATUS_COMPLETE!r}; {state()}",
    )
    shoot(SCREENSHOTS[2])
    text = window.text(c.log)
    print(f"log after the two downloads: {text!r}", flush=True)
    started = f"--- Download started: audio only / AAC / format 140 / {VIDEO_TITLE}.m4a ---"
    check(
        started in text and text.index(DOWNLOAD_COMPLETE) < text.index(started),
        f"the log does not show the sound started after the video was saved: {text!r}",
    )
    # The embed-thumbnail box is ticked by default, and the engine keeps the thumbnail it wrote
    # beside the video; nothing else (no partial or unmerged file) is left.
    kept = sorted(os.listdir(destination))
    check(
        kept == [VIDEO_TITLE + ".jpg", VIDEO_TITLE + ".m4a", VIDEO_TITLE + ".mp4"],
        f"the destination holds {kept}, not the video, its sound and its thumbnail",
    )
    for path, wanted in (
        (video, ["attached picture", "audio", "video"]),
        (sound, ["attached picture", "audio"]),
    ):
        streams = stream_kinds(path)
        check(streams == wanted, f"{path} has the streams {streams}, not {wanted}")


def analyse(window, keys, controls, url, rows, status):
    """Types `url` over the URL field's text and waits for its `rows` formats, and for the
    status line `status` unless it is None."""
    c = controls
    keys.click(window.centre(c.url_field))
    keys.key("ctrl+a", "BackSpace")
    keys.type_text(url)
    label_roles = {window.pyatspi.ROLE_LABEL}
    wait_until_true(
        lambda: window.row_count(c.formats) == rows
        and (status is None or window.find(label_roles, status) is not None)
        and window.is_enabled(c.download),
        ANALYSIS_TIMEOUT,
        f"{rows} rows, the status line {status!r} and Download",
        lambda: f"{window.row_count(c.formats)} rows; log: {window.text(c.log)!r}",
    )


def add_two_songs(window, keys, port, controls):
    """Clicks Download for the song of the page shown and, while it runs (the media held back),
    analyses the Opus page and adds its song behind it."""
    c = controls

    def state():
        return f"the list shows {list_rows(window, c.downloads)}; log: {window.text(c.log)!r}"

    keys.click(window.centre(c.download))
    wait_until_true(
        lambda: window.row_count(c.downloads) == 3 and window.is_enabled(c.cancel),
        TREE_TIMEOUT,
        "the song's row to run",
        state,
    )
    analyse(window, keys, c, f"http://127.0.0.1:{port}/watch/{OPUS_PAGE_ID}", 1, None)
    keys.click(window.centre(c.download))

    def song_running_opus_waiting():
        rows = list_rows(window, c.downloads)
        return (
            len(rows) == 4
            and rows[2][0] == AUDIO_PAGE_TITLE
            and is_running(rows[2][1])
            and rows[3] == (OPUS_PAGE_TITLE, QUEUED)
        )

    wait_until_true(
        song_running_opus_waiting, TREE_TIMEOUT, "the song running, the Opus song waiting", state
    )


def close_and_check_settings(wm, x_window, app, settings_path, destination):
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
    return settings


def songs_after_restart(session, arguments, executable, env, settings, atspi, wm, keys, shoot):
    """Starts the app again, in Japanese: the two songs' rows come back on their own and are
    saved."""
    settings["language"] = "ja"
    settings_path = os.path.join(os.path.dirname(executable), "settings.json")
    with open(settings_path, "w", encoding="utf-8") as out:
        json.dump(settings, out, ensure_ascii=False)
    app = session.start_app(executable, env, label="app-ja")
    x_window = wm.wait_for_managed_window(arguments.title, app, APP_TIMEOUT)
    window = Window(atspi, atspi.wait_for_application(app, APP_TIMEOUT))
    downloads = window.wait_for(atspi.list_roles, DOWNLOADS["ja"], TREE_TIMEOUT)
    tab = window.wait_for({atspi.pyatspi.ROLE_PAGE_TAB}, DOWNLOADS["ja"], TREE_TIMEOUT)
    keys.click(window.centre(tab))
    saved = [(AUDIO_PAGE_TITLE, SAVED["ja"]), (OPUS_PAGE_TITLE, SAVED["ja"])]
    wait_until_true(
        lambda: window.is_showing(downloads) and list_rows(window, downloads) == saved,
        DOWNLOAD_TIMEOUT,
        f"the Downloads tab showing {saved}",
        lambda: f"the list shows {list_rows(window, downloads)}",
    )
    shoot(SCREENSHOTS[3], x_window)
    status = wm.close_through_manager(x_window, app, EXIT_TIMEOUT)
    check(status == 0, f"the application exited with status {status}, not 0")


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

        def shoot(name, framed=x_window):
            screenshot(display, wm, framed, os.path.join(arguments.output_dir, name))

        window = Window(atspi, atspi.wait_for_application(app, APP_TIMEOUT))
        controls = Controls(window, atspi)
        url_field, formats, download = controls.url_field, controls.formats, controls.download
        check(window.text(url_field) == "", f"the URL field starts with {window.text(url_field)!r}")
        check(window.row_count(formats) == 0, "the format list has rows before any analysis")
        check(not window.is_enabled(download), "Download is available before any analysis")
        # Were settings.json not read, the download would go to the user's own Downloads.
        check(
            window.text(controls.save_to) == destination,
            f"the Save to field holds {window.text(controls.save_to)!r}, not the destination "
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
            lambda: f"{window.row_count(formats)} rows; log: {window.text(controls.log)!r}",
        )
        print(
            f"analysis listed {window.row_count(formats)} formats; "
            f"log: {window.text(controls.log)!r}",
            flush=True,
        )
        shoot(SCREENSHOTS[0])

        two_downloads(window, keys_and_mouse, port, controls, destination, shoot)

        audio_url = f"http://127.0.0.1:{port}/watch/{AUDIO_PAGE_ID}"
        analyse(window, keys_and_mouse, controls, audio_url, AUDIO_PAGE_ROWS, AUDIO_PAGE_STATUS)
        with media_held(port):
            add_two_songs(window, keys_and_mouse, port, controls)
            settings = close_and_check_settings(wm, x_window, app, settings_path, destination)
        kept = sorted(os.listdir(destination))
        check(
            any(name.endswith(".part") for name in kept),
            f"the song's partial file was not left for the next start: {kept}",
        )

        songs_after_restart(
            session, arguments, executable, env, settings, atspi, wm, keys_and_mouse, shoot
        )
        for title in (AUDIO_PAGE_TITLE, OPUS_PAGE_TITLE):
            song = os.path.join(destination, title + ".m4a")
            streams = stream_kinds(song)
            check(
                streams == ["attached picture", "audio"],
                f"{song} has the streams {streams}, not the sound and the thumbnail",
            )
        kept = sorted(os.listdir(destination))
        check(
            not [name for name in kept if name.endswith((".part", ".ytdl"))],
            f"the destination holds partial files after the restart: {kept}",
        )
    finally:
        wm.close()


def main():
    arguments = parse_arguments()
    return run("real-window", lambda session: real_window(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
