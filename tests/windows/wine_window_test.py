"""Uses the Windows build's real window under Wine, on the test's own Xvfb and Openbox, with the
stand-in engine, muxer and Deno in tools\\: the window starts and is painted; a pasted address
is analysed into the ranked list with the thumbnail, the engine handed the Deno in tools\\
once the start has asked it its release; Download pressed with the keyboard starts a download
and hands the focus to Cancel, from which Tab goes on past the presets and More… to the tabs, not
round to the window's first control; a second download added while the first runs waits for it, both are saved and
the focus is back on Download, in English and in Japanese; Cancel, pressed with the keyboard,
ends the stand-in engine and the muxer it started; Alt+O opens the Options window and Escape
closes it; an empty tools\\ gives the missing-tools box;
settings.json is written beside the executable with CR LF line breaks and read back at the next
start. Screenshots in English and Japanese are kept for people to look at.

Wine shows Windows programs no Linux accessibility bus, so the window is driven with real key
events (xdotool) along its focus chain, and read from its pictures and from what the stand-ins
record of each call.
"""

import argparse
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import threading
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))

from desktop_session import CheckFailed, check, require_program, run, wait_until  # noqa: E402
from screenshot_test import colour_count, grab_painted, parse_ppm, save_png  # noqa: E402
from window_manager import start_openbox  # noqa: E402

WINDOW_TIMEOUT = 120.0
ANALYSIS_TIMEOUT = 120.0
DOWNLOAD_TIMEOUT = 120.0
CANCEL_TIMEOUT = 30.0
EXIT_TIMEOUT = 60.0
SERVER_TIMEOUT = 600.0

VIDEO_TITLE = "Stand-in clip 日本語"
# The stand-in document's formats, best first as the list ranks them; the first is selected,
# the sound alone is the last.
PREFERRED_FORMAT = "137"
AUDIO_FORMAT = "140"
# The thumbnail the test serves: one colour nothing else in the window has, at a size the
# preview shows as it is.
THUMBNAIL_SIZE = (160, 90)
THUMBNAIL_COLOUR = (0xD0, 0x20, 0xC0)
OUTPUT_BYTES = 64 * 1024
DOWNLOAD_FAILED_TITLE = "Download failed"
OVERWRITE_TITLE = "File already exists"
OPTIONS_TITLE = "Options"
MISSING_TOOLS_TITLES = {"en": "Required files are missing", "ja": "必要ファイルがありません"}
LOCALES = {"en": "en_US.UTF-8", "ja": "ja_JP.UTF-8"}
# The window's controls in the order Tab visits them, up to the tabs of the log and the download
# list; the focus starts on the first, and disabled ones (Download and Cancel before an analysis)
# are passed over.
FOCUS_ORDER = (
    "options", "updates", "licenses", "support", "url", "paste", "links_file", "analyse", "cookies",
    "formats", "destination", "choose", "open", "thumbnail", "language", "download", "cancel",
    "preset_choice", "presets", "more", "tabs",
)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--app-dir", required=True, help="the laid-out portable folder")
    parser.add_argument("--engine", required=True, help="the stand-in engine (.exe)")
    parser.add_argument("--ffmpeg", required=True, help="the stand-in muxer (.exe)")
    parser.add_argument("--wine-run", required=True, help="tests/windows/wine-run")
    parser.add_argument("--title", required=True)
    parser.add_argument("--output-dir", required=True, help="where the screenshots go")
    return parser.parse_args()


def png_bytes(width, height, colour):
    """A PNG of one colour, made here so that no binary file is committed."""
    row = b"\x00" + bytes(colour) * width

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(row * height))
        + chunk(b"IEND", b"")
    )


def start_thumbnail_server():
    """Serves the thumbnail on 127.0.0.1 from a thread of this process; returns its port."""
    image = png_bytes(*THUMBNAIL_SIZE, THUMBNAIL_COLOUR)

    class Handler(http.server.BaseHTTPRequestHandler):
        # Keeps the connection open as servers on the web do: Wine can report a close that
        # follows the answer at once before the last bytes, and Qt then takes it as an error.
        protocol_version = "HTTP/1.1"

        def do_GET(self):  # noqa: N802 (the name http.server calls)
            self.send_response(200)
            self.send_header("Content-Type", "image/png")
            self.send_header("Content-Length", str(len(image)))
            self.end_headers()
            self.wfile.write(image)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def windows_path(path):
    """The path as Windows programs under Wine see it: drive Z: is the root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def standin_document(thumbnail_url):
    """What the stand-in engine answers for the analysis: a 1080p and a 720p video stream, a
    muxed 360p one and an audio stream, as a video site lists them."""

    def video(format_id, height, vcodec, size, acodec="none"):
        return {
            "format_id": format_id,
            "ext": "mp4",
            "width": height * 16 // 9,
            "height": height,
            "vcodec": vcodec,
            "acodec": acodec,
            "fps": 30,
            "tbr": size * 8 / 1000 / 95,
            "filesize": size,
        }

    return {
        "id": "standin",
        "title": VIDEO_TITLE,
        "uploader": "Stand-in uploader",
        "duration": 95,
        "webpage_url": "https://video.test/watch/standin",
        "thumbnail": thumbnail_url,
        "formats": [
            {
                "format_id": "140",
                "ext": "m4a",
                "vcodec": "none",
                "acodec": "mp4a.40.2",
                "abr": 129,
                "tbr": 129,
                "filesize": 1_530_000,
            },
            video("18", 360, "avc1.42001E", 6_100_000, acodec="mp4a.40.2"),
            video("136", 720, "avc1.4d401f", 14_200_000),
            video(PREFERRED_FORMAT, 1080, "avc1.640028", 27_800_000),
        ],
    }


def make_locales(folder):
    """The test's locales, compiled for it alone: Wine takes the Windows language from LANG and
    writes file names in its character set, and without the locale installed that set is
    ASCII, in which no Japanese name can be written."""
    require_program("localedef", "locales")
    os.makedirs(folder, exist_ok=True)
    for lang in LOCALES.values():
        name = lang.split(".")[0]
        result = subprocess.run(
            ["localedef", "-i", name, "-f", "UTF-8", os.path.join(folder, lang)],
            capture_output=True, text=True, timeout=120, check=False,
        )
        # localedef warns about the sources' own oddities and exits 1 for them.
        check(
            os.path.isdir(os.path.join(folder, lang)),
            f"localedef made no {lang}: {result.stderr.strip()}",
        )


class Wine:
    """Starts the app through wine-run, with the stand-ins in its tools\\ folder."""

    def __init__(self, session, display, arguments):
        self.session = session
        self.display = display
        self.runner = arguments.wine_run
        self.app_dir = session.path("app")
        shutil.copytree(arguments.app_dir, self.app_dir, symlinks=True)
        self.executable = os.path.join(self.app_dir, "tavrin-video-downloader.exe")
        self.tools = os.path.join(self.app_dir, "tools")
        self.settings = os.path.join(self.app_dir, "settings.json")
        self.standins = {
            "yt-dlp.exe": arguments.engine,
            "ffmpeg.exe": arguments.ffmpeg,
            "ffprobe.exe": arguments.ffmpeg,
            "deno.exe": arguments.engine,
        }
        self.locales = session.path("locales")
        make_locales(self.locales)
        self.tray = None
        with open(os.path.join(self.app_dir, "app_config.json"), "w", encoding="utf-8") as config:
            json.dump({"support_url": "", "github_repo": "", "auto_check_updates": False}, config)

    def fill_tools(self, document):
        for name, stand_in in self.standins.items():
            shutil.copy2(stand_in, os.path.join(self.tools, name))
        with open(os.path.join(self.tools, "standin-document.json"), "w", encoding="utf-8") as out:
            json.dump(document, out, ensure_ascii=False)

    def calls(self, log_name="standin-calls.txt"):
        try:
            with open(os.path.join(self.tools, log_name), encoding="utf-8") as log:
                return [json.loads(line) for line in log if line.strip()]
        except FileNotFoundError:
            return []

    def env(self, lang):
        env = dict(os.environ)
        for name in ("LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE"):
            env.pop(name, None)
        env.update({"DISPLAY": self.display, "LANG": lang, "LOCPATH": self.locales})
        return env

    def start_tray(self):
        """A desktop's tray, which Wine's tray icons dock in; without one Wine would show them
        in a window of its own, which the window manager would frame and focus."""
        host = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop",
                            "tray_host.py")
        self.tray = self.session.start("tray-host", [sys.executable, "-B", host, self.display])
        wait_until(lambda: "ready" in self.session.log_text(self.tray), WINDOW_TIMEOUT, 0.2,
                   "the tray's start")

    def tray_docks(self):
        """How many tray icons have docked in the tray so far."""
        return self.session.log_text(self.tray).count("docked ")

    def start(self, label, lang):
        process = self.session.start(label, [self.runner, self.executable], env=self.env(lang))
        print(f"started {self.executable} under Wine as pid {process.pid} (LANG={lang})", flush=True)
        return process

    def keep_server(self):
        """One Wine server for all the runs of the app. Debian's wineserver ends with the last
        program of its prefix (-p0), so that every start of the app would begin a new Wine
        session while the one before was still ending. Its output, and that of the programs
        it starts for itself, goes to a log of its own."""
        server_env = dict(os.environ, WINEPREFIX=os.environ["TAVRIN_WINE_PREFIX"])
        with open(self.session.path("wineserver.log"), "wb") as log:
            # wine-run makes the prefix on its first use.
            for args, env in (([self.runner, "cmd", "/c", "exit"], self.env(LOCALES["en"])),
                              (["wineserver", "--wait"], server_env),
                              (["wineserver", "--persistent"], server_env)):
                subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=log,
                               stderr=subprocess.STDOUT, timeout=SERVER_TIMEOUT, check=True)

    def end_server(self):
        """Ends every program of the prefix and the server, and waits until it has gone."""
        server_env = dict(os.environ, WINEPREFIX=os.environ["TAVRIN_WINE_PREFIX"])
        for args in (["wineserver", "--kill"], ["wineserver", "--wait"]):
            subprocess.run(args, env=server_env, stdin=subprocess.DEVNULL, capture_output=True,
                           timeout=SERVER_TIMEOUT, check=False)


class Keys:
    """Real key events through XTEST, to whichever window has the focus."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)
        require_program("xdotool", "xdotool")

    def _run(self, *args):
        result = subprocess.run(
            ["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=60
        )
        check(result.returncode == 0, f"xdotool {' '.join(args)} failed: {result.stderr}")
        return result.stdout

    def press(self, *keys):
        # The X server queues the keys in order; the pause after them lets the window act on
        # them before whatever comes next looks at it.
        self._run("key", "--clearmodifiers", "--delay", "60", *keys)
        time.sleep(0.3)

    def type(self, text):
        self._run("type", "--delay", "60", text)

    def click(self, window, x, y):
        self._run("mousemove", "--window", str(window.id), str(x), str(y), "click", "1")

    def activate(self, window):
        self._run("windowactivate", "--sync", str(window.id))
        time.sleep(0.5)


def managed_window(wm, title, process, timeout):
    """The window titled `title`, once Openbox manages it. Wine's windows carry the pid of the
    Wine process that runs the program, which is not always the one the test started."""
    deadline = time.monotonic() + timeout
    while True:
        for window in wm.managed_windows():
            try:
                if wm.title(window) == title and wm.frame_extents(window) is not None:
                    return window
            except Exception:  # noqa: BLE001 (a window that went away while it was looked at)
                continue
        status = process.poll()
        check(status is None, f"the app ended with status {status} before '{title}' showed")
        check(time.monotonic() < deadline, f"no window '{title}' within {timeout:.0f} s")
        time.sleep(0.3)


def has_window(wm, title):
    for window in wm.managed_windows():
        try:
            if wm.title(window) == title:
                return True
        except Exception:  # noqa: BLE001 (a window that went away while it was looked at)
            continue
    return False


def colour_pixels(data, colour):
    _, _, pixels = parse_ppm(data)
    wanted = bytes(colour)
    return sum(1 for i in range(0, len(pixels), 3) if pixels[i : i + 3] == wanted)


def standin_processes():
    """The stand-in engine and muxer still running from a tools\\ folder, found by the command
    lines Wine gives Windows programs, which begin with their Windows path; only those of this
    test's prefix, whatever other Wine programs the machine runs."""
    prefix = f"WINEPREFIX={os.environ['TAVRIN_WINE_PREFIX']}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                text = cmdline.read().decode("utf-8", "replace").replace("\0", " ")
            lowered = text.lower()
            if "tools\\yt-dlp.exe" not in lowered and "tools\\ffmpeg.exe" not in lowered:
                continue
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if prefix not in environ.read().split(b"\0"):
                    continue
        except OSError:
            continue
        found.append(f"{entry}: {text[:200]}")
    return found


def save_screenshot(data, output_dir, name):
    path = os.path.join(output_dir, name)
    save_png(data, path)
    print(f"saved {path}", flush=True)


def write_settings(path, destination, language):
    """settings.json as a user of an older version might have left it: LF line breaks."""
    with open(path, "w", encoding="utf-8", newline="\n") as settings:
        json.dump({"destination": destination, "language": language, "cookie_browser": "None"},
                  settings, ensure_ascii=False, indent=2)


def read_settings_bytes(path):
    with open(path, "rb") as settings:
        return settings.read()


class AppWindow:
    """One run of the app under Wine: its window, its pictures and its keys."""

    def __init__(self, wine, wm, keys, lang, title, label):
        self.wine = wine
        self.wm = wm
        self.keys = keys
        self.title = title
        self.process = wine.start(label, lang)
        self.window = managed_window(wm, title, self.process, WINDOW_TIMEOUT)
        keys.activate(self.window)
        self.focus = FOCUS_ORDER[0]
        self.disabled = ("download", "cancel")

    def grab(self):
        return grab_painted(self.wine.display, self.window)

    def after_tray_icon(self, docks_before):
        """The tray icon shows while downloads run. Wine takes the keyboard from the window as
        the icon docks, which Windows does not: the window is activated again, as a user's
        click would."""
        wait_until(lambda: self.wine.tray_docks() > docks_before, DOWNLOAD_TIMEOUT, 0.2,
                   "the tray icon docked in the tray")
        self.keys.activate(self.window)

    def move_focus(self, widget):
        """Tab or Shift+Tab from the control that has the focus to `widget`, as a user does;
        Download and Cancel are counted as they are enabled at that moment."""
        here, there = FOCUS_ORDER.index(self.focus), FOCUS_ORDER.index(widget)
        key = "Tab" if there >= here else "shift+Tab"
        low, high = sorted((here, there))
        steps = sum(1 for name in FOCUS_ORDER[low:high] if name not in self.disabled)
        self.keys.press(*([key] * steps))
        self.focus = widget

    def analyse(self, url, calls_before):
        """Types `url` over the address field's text and waits for the analysis to show the
        list and the thumbnail."""
        self.move_focus("url")
        self.keys.press("ctrl+a")
        self.keys.type(url)
        wait_until(
            lambda: any("--dump-single-json" in call for call in self.wine.calls()[calls_before:]),
            ANALYSIS_TIMEOUT, 0.5, "the analysis run of the stand-in engine",
        )
        wanted = THUMBNAIL_SIZE[0] * THUMBNAIL_SIZE[1] * 9 // 10
        data = wait_until(
            lambda: (lambda grab: grab if colour_pixels(grab, THUMBNAIL_COLOUR) >= wanted else None)(
                self.grab()
            ),
            ANALYSIS_TIMEOUT, 1.0, "the thumbnail in the preview",
        )
        self.disabled = ("cancel",)
        return data

    def downloading(self):
        """The window while a download runs: Download stays usable, Cancel is, and the pressed
        Download has handed the focus to Cancel."""
        self.disabled = ()
        self.focus = "cancel"

    def settled(self):
        """The window once the runs have ended: the focus is back on Download."""
        self.disabled = ("cancel",)
        self.focus = "download"

    def close(self):
        self.wm.request_close(self.window)
        try:
            status = self.process.wait(timeout=EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise CheckFailed(f"the app did not end within {EXIT_TIMEOUT:.0f} s of closing") from None
        check(status == 0, f"the app ended with status {status}, not 0")


def check_settings_file(path, language, destination):
    data = read_settings_bytes(path)
    check(b"\r\n" in data, "settings.json has no CR LF line breaks")
    check(data.count(b"\n") == data.count(b"\r\n"), "settings.json has a line break without CR")
    settings = json.loads(data.decode("utf-8"))
    check(settings.get("language") == language, f"settings.json has {settings!r}")
    if destination is not None:
        check(settings.get("destination") == destination, f"settings.json has {settings!r}")
    return data


def missing_tools(wine, wm, keys, arguments):
    """tools\\ as the folder ships it, without the three programs: the box, then the window."""
    process = wine.start("app-missing-tools", LOCALES["en"])
    box = managed_window(wm, MISSING_TOOLS_TITLES["en"], process, WINDOW_TIMEOUT)
    save_screenshot(grab_painted(wine.display, box), arguments.output_dir, "missing-tools-en.png")
    keys.activate(box)
    keys.press("Return")
    window = managed_window(wm, arguments.title, process, WINDOW_TIMEOUT)
    wm.request_close(window)
    status = process.wait(timeout=EXIT_TIMEOUT)
    check(status == 0, f"the app ended with status {status} after the missing-tools box")
    # Its first run leaves the settings beside the executable, in Windows' line breaks.
    check_settings_file(wine.settings, "en", None)


def download_runs(wine):
    return [call for call in wine.calls() if "--newline" in call]


def list_file_rows(wine):
    """The rows the app's list file beside it keeps: those not yet saved."""
    try:
        with open(os.path.join(wine.app_dir, "downloads.json"), encoding="utf-8") as list_file:
            return json.load(list_file)["rows"]
    except FileNotFoundError:
        return None


def clear_output(output):
    """Without the files of earlier downloads, so that no question comes between."""
    for name in os.listdir(output):
        os.remove(os.path.join(output, name))


def two_downloads(app, output, language, output_dir):
    """With the keyboard alone: Download, then, while the stand-in engine is held partway, Tab
    from Cancel past the presets and More… to the tabs, Ctrl+Tab to the download list, the list's audio row and Download
    again; both are saved, the second after the first, and the focus goes back to Download. The
    Tab counts of each move hold only if the focus went where it should."""
    wine, keys = app.wine, app.keys
    video = os.path.join(output, VIDEO_TITLE + ".mp4")
    sound = os.path.join(output, VIDEO_TITLE + ".m4a")
    runs_before = len(download_runs(wine))
    # An earlier session's cancelled row stays in the list, to be retried.
    kept = list_file_rows(wine) or []
    hold = os.path.join(wine.tools, "standin-hold")
    with open(hold, "wb"):
        pass
    docks_before = wine.tray_docks()
    try:
        app.move_focus("download")
        keys.press("space")
        wait_until(
            lambda: len(download_runs(wine)) == runs_before + 1,
            DOWNLOAD_TIMEOUT, 0.5, "the first download's run of the stand-in engine",
        )
        app.downloading()
        app.after_tray_icon(docks_before)
        app.move_focus("tabs")
        # Turns to the download list from the tabs only; anywhere else it leaves the focus
        # where it is, and the counts below go astray (an arrow key would move it on instead).
        keys.press("ctrl+Tab")
        app.move_focus("formats")
        keys.press("End")
        app.move_focus("download")
        keys.press("space")
        wanted = [f"{PREFERRED_FORMAT}+bestaudio/best", AUDIO_FORMAT]
        wait_until(
            lambda: [row["selector"] for row in (list_file_rows(wine) or [])[len(kept):]] == wanted,
            DOWNLOAD_TIMEOUT, 0.5, f"the list file to keep the rows {wanted}",
        )
        check(
            len(download_runs(wine)) == runs_before + 1,
            f"the audio row did not wait for the video: {download_runs(wine)[runs_before:]}",
        )
        save_screenshot(app.grab(), output_dir, f"queued-{language}.png")
        app.move_focus("cancel")
    finally:
        os.remove(hold)
    wait_until(
        lambda: list_file_rows(wine) == kept
        and all(os.path.isfile(path) and os.path.getsize(path) == OUTPUT_BYTES
                for path in (video, sound)),
        DOWNLOAD_TIMEOUT, 0.5, f"{video} and {sound}, and the list file without their rows",
    )
    runs = download_runs(wine)[runs_before:]
    check(
        len(runs) == 2
        and runs[0][runs[0].index("-f") + 1] == wanted[0]
        and runs[1][runs[1].index("-f") + 1] == AUDIO_FORMAT
        and "--extract-audio" in runs[1],
        f"the runs were not the video's and then its sound's: {runs}",
    )
    app.settled()
    save_screenshot(app.grab(), output_dir, f"downloads-{language}.png")


def download(wine, wm, keys, arguments, port, output):
    """Under a Japanese Windows with settings that say English: the analysis and two downloads."""
    destination = windows_path(output)
    write_settings(wine.settings, destination, "en")
    app = AppWindow(wine, wm, keys, LOCALES["ja"], arguments.title, "app-en")
    # The start asks the engine its release, then Deno its version: from then on the engine,
    # new enough, is handed the Deno in tools\.
    wait_until(
        lambda: ["--version"] in wine.calls("standin-deno-calls.txt"),
        ANALYSIS_TIMEOUT, 0.5, "the start's run of deno.exe --version",
    )
    save_screenshot(app.grab(), arguments.output_dir, "start-en.png")
    # Alt+O opens the Options window; Escape closes it, the focus back where it was.
    keys.press("alt+o")
    options = managed_window(wm, OPTIONS_TITLE, app.process, WINDOW_TIMEOUT)
    save_screenshot(grab_painted(wine.display, options), arguments.output_dir, "options-en.png")
    keys.activate(options)
    keys.press("Escape")
    wait_until(lambda: not has_window(wm, OPTIONS_TITLE), WINDOW_TIMEOUT, 0.5,
               "Escape to close the Options window")

    english = app.analyse(f"http://127.0.0.1:{port}/watch/standin", 0)
    analysis = [call for call in wine.calls() if "--dump-single-json" in call][-1]
    runtime = "deno:" + windows_path(os.path.join(wine.tools, "deno.exe"))
    handed = analysis[analysis.index("--js-runtimes") + 1] if "--js-runtimes" in analysis else ""
    check(handed.lower() == runtime.lower(),
          f"the analysis was not handed --js-runtimes {runtime}: {analysis}")
    save_screenshot(english, arguments.output_dir, "analysed-en.png")
    two_downloads(app, output, "en", arguments.output_dir)
    # Space on the focused Download asks whether to replace the sound just saved; No leaves it.
    keys.press("space")
    box = managed_window(wm, OVERWRITE_TITLE, app.process, WINDOW_TIMEOUT)
    keys.activate(box)
    keys.press("Escape")
    wait_until(lambda: not has_window(wm, OVERWRITE_TITLE), WINDOW_TIMEOUT, 0.5, "No to close it")
    app.close()
    check_settings_file(wine.settings, "en", destination)
    return english


def cancel(wine, wm, keys, arguments, port, output):
    """A download that never ends, with the muxer running under the engine: Cancel, which the
    pressed Download hands the focus to, ends both."""
    clear_output(output)
    app = AppWindow(wine, wm, keys, LOCALES["en"], arguments.title, "app-cancel")
    app.analyse(f"http://127.0.0.1:{port}/watch/hang", len(wine.calls()))
    app.move_focus("download")
    docks_before = wine.tray_docks()
    keys.press("space")
    wait_until(
        lambda: any("standin://hang" in call for call in wine.calls("standin-ffmpeg-calls.txt"))
        and len(standin_processes()) >= 2,
        DOWNLOAD_TIMEOUT, 0.5, "the stand-in engine and the muxer it starts",
    )
    app.after_tray_icon(docks_before)
    print("running before Cancel:", *standin_processes(), sep="\n  ", flush=True)
    save_screenshot(app.grab(), arguments.output_dir, "running-en.png")
    keys.press("space")
    wait_until(lambda: not standin_processes(), CANCEL_TIMEOUT, 0.5, "no stand-in left after Cancel")
    # The ended engine's run ends as a failed one, with its box.
    box = managed_window(wm, DOWNLOAD_FAILED_TITLE, app.process, WINDOW_TIMEOUT)
    save_screenshot(app.grab(), arguments.output_dir, "cancelled-en.png")
    keys.activate(box)
    keys.press("Return")
    # Wine drops a close request that reaches a window its box still disables, so the close
    # waits for the box to go, however long the app takes to act on the key.
    wait_until(lambda: not has_window(wm, DOWNLOAD_FAILED_TITLE), WINDOW_TIMEOUT, 0.5,
               "Return to close the failed box")
    app.close()
    return read_settings_bytes(wine.settings)


def japanese(wine, wm, keys, arguments, port, output, written):
    """The settings file as the app wrote it, its language changed to Japanese, read back under an
    English Windows: the analysis and two downloads."""
    text = written.replace(b'"language": "en"', b'"language": "ja"')
    check(text != written, f"the written settings name no language the test can change: {written!r}")
    with open(wine.settings, "wb") as settings:
        settings.write(text)
    clear_output(output)
    app = AppWindow(wine, wm, keys, LOCALES["en"], arguments.title, "app-ja")
    data = app.analyse(f"http://127.0.0.1:{port}/watch/standin", len(wine.calls()))
    save_screenshot(data, arguments.output_dir, "analysed-ja.png")
    two_downloads(app, output, "ja", arguments.output_dir)
    app.close()
    check_settings_file(wine.settings, "ja", None)
    return data


def wine_window(arguments, session, kept):
    """The test; `kept` gets the Wine whose server it keeps, for main() to end."""
    require_program("import", "imagemagick")
    require_program("convert", "imagemagick")
    os.makedirs(arguments.output_dir, exist_ok=True)
    for stale in os.listdir(arguments.output_dir):
        if stale.endswith(("-en.png", "-ja.png")):
            os.remove(os.path.join(arguments.output_dir, stale))
    display = session.start_xvfb()
    os.environ["TAVRIN_FAILED_DISPLAY"] = display
    _, wm = start_openbox(session, display)
    keys = Keys(display)
    wine = Wine(session, display, arguments)
    wine.start_tray()
    port = start_thumbnail_server()
    output = session.path("downloads")
    os.makedirs(output)

    wine.keep_server()
    kept.append(wine)
    missing_tools(wine, wm, keys, arguments)
    wine.fill_tools(standin_document(f"http://127.0.0.1:{port}/thumbnail.png"))
    english = download(wine, wm, keys, arguments, port, output)
    written = cancel(wine, wm, keys, arguments, port, output)
    check(
        japanese(wine, wm, keys, arguments, port, output, written) != english,
        "the English and Japanese windows look the same",
    )


def main():
    arguments = parse_arguments()

    def body(session):
        kept = []
        try:
            wine_window(arguments, session, kept)
        except CheckFailed:
            # What the screen showed when the check failed, for people to look at.
            display = os.environ.get("TAVRIN_FAILED_DISPLAY")
            if display:
                data = subprocess.run(
                    ["import", "-display", display, "-window", "root", "ppm:-"],
                    capture_output=True, timeout=60, check=False,
                ).stdout
                if data:
                    save_screenshot(data, arguments.output_dir, "failed.png")
            raise
        finally:
            for wine in kept:
                wine.end_server()

    return run("wine_window", body)


if __name__ == "__main__":
    sys.exit(main())
