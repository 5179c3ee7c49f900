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


class Wine:
    """Starts Windows programs through wine-run in the tests' prefix."""

    def __init__(self, session, display):
        self.session = session
        self.display = display
        self.runner = os.environ["TAVRIN_WINE_RUN"]
        require_program("xdotool", "xdotool")

    def env(self, lang, extra=None):
        env = dict(os.environ)
        for name in ("LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE"):
            env.pop(name, None)
        env.update({"DISPLAY": self.display, "LANG": lang})
        env.update(extra or {})
        return env

    def start(self, label, executable, lang):
        return self.session.start(label, [self.runner, executable], env=self.env(lang))


class Keys:
    """Real key events through XTEST, to whichever window has the focus."""

    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def _run(self, *args):
        result = subprocess.run(
            ["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=60
        )
        check(result.returncode == 0, f"xdotool {' '.join(args)} failed: {result.stderr}")
        return result.stdout

    def press(self, *keys):
        for key in keys:
            self._run("key", "--clearmodifiers", key)
            time.sleep(0.15)

    def type(self, text):
        self._run("type", "--delay", "40", text)

    def activate(self, window_id):
        self._run("windowactivate", "--sync", str(window_id))
