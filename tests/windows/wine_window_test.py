"""Uses the Windows build's real window under Wine, on the test's own Xvfb and Openbox, with the
stand-in engine and muxer in tools\\: the window starts and is painted; a pasted address is
analysed into the ranked list with the thumbnail; a download completes with progress; Cancel
ends the stand-in engine and the muxer it started; an empty tools\\ gives the missing-tools
box; settings.json is written beside the executable with CR LF line breaks and read back at the
next start. Screenshots in English and Japanese are kept for people to look at.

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

VIDEO_TITLE = "Stand-in clip 日本語"
# The stand-in document's formats, best first as the list ranks them; the first is selected.
PREFERRED_FORMAT = "137"
# The thumbnail the test serves: one colour nothing else in the window has, at a size the
# preview shows as it is.
THUMBNAIL_SIZE = (160, 90)
THUMBNAIL_COLOUR = (0xD0, 0x20, 0xC0)
OUTPUT_BYTES = 64 * 1024
MISSING_TOOLS_TITLES = {"en": "Required files are missing", "ja": "必要ファイルがありません"}
LOCALES = {"en": "en_US.UTF-8", "ja": "ja_JP.UTF-8"}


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
        }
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

    def start(self, label, lang):
        env = dict(os.environ)
        for name in ("LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE"):
            env.pop(name, None)
        env.update({"DISPLAY": self.display, "LANG": lang})
        process = self.session.start(label, [self.runner, self.executable], env=env)
        print(f"started {self.executable} under Wine as pid {process.pid} (LANG={lang})", flush=True)
        return process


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
        for key in keys:
            self._run("key", "--clearmodifiers", key)
            time.sleep(0.3)

    def type(self, text):
        self._run("type", "--delay", "60", text)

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


def colour_pixels(data, colour):
    _, _, pixels = parse_ppm(data)
    wanted = bytes(colour)
    return sum(1 for i in range(0, len(pixels), 3) if pixels[i : i + 3] == wanted)


def windows_processes(scratch):
    """The engine and muxer stand-ins still running from the test's folder, by Wine's command
    lines, which name the Windows program."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as cmdline:
                words = cmdline.read().decode("utf-8", "replace").split("\0")
        except OSError:
            continue
        text = " ".join(words).lower()
        if ("yt-dlp.exe" in text or "ffmpeg.exe" in text) and "standin" not in words[0]:
            found.append(f"{entry}: {' '.join(words)[:160]}")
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
