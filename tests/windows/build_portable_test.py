"""Runs build_portable.bat under Wine against release servers of the test's own on 127.0.0.1.

    build_portable_test.py --bat BAT --standin-dir DIR --wine-run WINE_RUN --work-dir DIR
                           [--case NAME]

Wine has no curl.exe or tar.exe and its certutil.exe does nothing, so the copy of the script
under test runs the stand-ins of DIR (standin_curl.exe, standin_tar.exe, standin_certutil.exe)
in their place, and fetches from a local server laid out like the three GitHub releases: only the
set lines of those addresses and tools at the script's top are rewritten, and the one protocol
that curl may use, HTTPS, becomes the server's HTTP. The portable folder's
path and the scratch folder's (TEMP) hold a space and Japanese characters, and the script is
started from another working folder. TAVRIN_WINE_PREFIX names the Wine prefix (see wine-run).
With --case, only the case of that name runs.
"""

import argparse
import glob
import hashlib
import http.server
import io
import os
import re
import shutil
import subprocess
import sys
import threading
import zipfile

RUN_TIMEOUT = 180
TOOL_NAMES = ("yt-dlp.exe", "ffmpeg.exe", "ffprobe.exe", "deno.exe")
YTDLP_PATH = "/yt-dlp/yt-dlp/releases/latest/download"
FFMPEG_PATH = "/yt-dlp/FFmpeg-Builds/releases/download/latest"
FFMPEG_ZIP = "ffmpeg-master-latest-win64-gpl.zip"
FFMPEG_TOP = "ffmpeg-master-latest-win64-gpl"
DENO_PATH = "/denoland/deno/releases/latest/download"
DENO_ZIP = "deno-x86_64-pc-windows-msvc.zip"
DENO_SUM = "deno-x86_64-pc-windows-msvc.zip.sha256sum"
HOLD_PATH = "/hold"
README_TEXT = b"The four tools go here.\r\n"
NOTHING_CHANGED = "Nothing was changed in the tools folder."


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bat", required=True, help="build_portable.bat of the source tree")
    parser.add_argument("--standin-dir", required=True, help="folder of the stand-in programs")
    parser.add_argument("--wine-run", required=True, help="tests/windows/wine-run")
    parser.add_argument("--work-dir", required=True, help="a folder this test may empty and use")
    parser.add_argument("--case", choices=[case.__name__ for case in CASES])
    return parser.parse_args()


def windows_path(path):
    """The path as Wine's Z: drive shows it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def sha256(data):
    return hashlib.sha256(data).hexdigest()


# --- The releases ---------------------------------------------------------------------------


def ffmpeg_zip(files):
    """A zip of the FFmpeg build's layout, a top folder holding bin\\ and the rest; stored
    entries, which the stand-in tar reads."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as archive:
        archive.writestr(f"{FFMPEG_TOP}/", b"")
        archive.writestr(f"{FFMPEG_TOP}/bin/", b"")
        for name, data in files.items():
            archive.writestr(f"{FFMPEG_TOP}/{name}", data)
    return buffer.getvalue()


def zip_of(files):
    """A zip of `files` (name -> bytes) at its top, stored entries."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as archive:
        for name, data in files.items():
            archive.writestr(name, data)
    return buffer.getvalue()


def powershell_sum(data, name=DENO_ZIP, algorithm="SHA256", digest=None):
    """What Get-FileHash | Format-List writes for a file of Deno's build folder, as Deno lists
    the SHA-256 of each release file: upper-case hex, CR LF lines, blank lines around."""
    digest = sha256(data).upper() if digest is None else digest
    return (f"\r\nAlgorithm : {algorithm}\r\nHash      : {digest}\r\n"
            f"Path      : D:\\a\\deno\\deno\\target\\release\\{name}\r\n\r\n\r\n").encode()


class Release:
    """One build of the four tools and the three releases that publish it; `label` makes each
    build's bytes its own. With `binary_mode`, the lists name the files as sha256sum -b does,
    "*NAME"."""

    def __init__(self, label, zip_files=None, binary_mode=False):
        self.tools = {
            "yt-dlp.exe": f"MZ yt-dlp {label}\n".encode() + os.urandom(300_000),
            "ffmpeg.exe": f"MZ ffmpeg {label}\n".encode() + os.urandom(200_000),
            "ffprobe.exe": f"MZ ffprobe {label}\n".encode() + os.urandom(100_000),
            "deno.exe": f"MZ deno {label}\n".encode() + os.urandom(400_000),
        }
        self.deno_zip = zip_of({"deno.exe": self.tools["deno.exe"]})
        self.deno_sum = powershell_sum(self.deno_zip)
        if zip_files is None:
            zip_files = {
                "bin/ffmpeg.exe": self.tools["ffmpeg.exe"],
                "bin/ffplay.exe": b"MZ ffplay",
                "bin/ffprobe.exe": self.tools["ffprobe.exe"],
                "doc/ffmpeg.html": b"<html></html>",
                "LICENSE.txt": b"GPL",
            }
        self.zip = ffmpeg_zip(zip_files)
        # The lists also name the release's other files, whose names begin alike.
        mode = " *" if binary_mode else "  "
        self.ytdlp_sums = (
            f"{sha256(b'zipapp')}{mode}yt-dlp\n"
            f"{sha256(self.tools['yt-dlp.exe'])}{mode}yt-dlp.exe\n"
            f"{sha256(b'x86')}{mode}yt-dlp_x86.exe\n"
        )
        self.ffmpeg_sums = (
            f"{sha256(b'linux')}{mode}ffmpeg-master-latest-linux64-gpl.tar.xz\n"
            f"{sha256(self.zip)}{mode}{FFMPEG_ZIP}\n"
            f"{sha256(b'shared')}{mode}ffmpeg-master-latest-win64-gpl-shared.zip\n"
        )

    def routes(self):
        # GitHub answers a latest-release address with a redirect to the file.
        return {
            f"{DENO_PATH}/{DENO_SUM}": (200, self.deno_sum, {}),
            f"{DENO_PATH}/{DENO_ZIP}": (302, b"", {"Location": "/objects/deno.zip"}),
            "/objects/deno.zip": (200, self.deno_zip, {}),
            f"{YTDLP_PATH}/SHA2-256SUMS": (200, self.ytdlp_sums.encode(), {}),
            f"{YTDLP_PATH}/yt-dlp.exe": (302, b"", {"Location": "/objects/yt-dlp.exe"}),
            "/objects/yt-dlp.exe": (200, self.tools["yt-dlp.exe"], {}),
            f"{FFMPEG_PATH}/checksums.sha256": (200, self.ffmpeg_sums.encode(), {}),
            f"{FFMPEG_PATH}/{FFMPEG_ZIP}": (200, self.zip, {}),
        }


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        if self.path == HOLD_PATH:
            self.server.held.set()
            self.server.release_hold.wait(RUN_TIMEOUT)
        status, body, headers = self.server.routes.get(self.path, (404, b"Not Found", {}))
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.routes = {}
        self.held = threading.Event()
        self.release_hold = threading.Event()
        threading.Thread(target=self.serve_forever, daemon=True).start()

    @property
    def base(self):
        return f"http://127.0.0.1:{self.server_address[1]}"


# --- The portable folder and the runs -------------------------------------------------------


def check_bat_file(bat):
    data = open(bat, "rb").read()
    check(all(byte < 0x80 for byte in data), f"{bat} holds bytes that are not ASCII")
    check(
        data.count(b"\n") > 0 and data.count(b"\n") == data.count(b"\r\n"),
        f"{bat} does not end every line with CR LF (is its .gitattributes rule in place?)",
    )
    return data


def rewritten_bat(data, server, standin_dir):
    """The script with its addresses pointed at the server and its tools at the stand-ins;
    every other line as it stands."""
    replacements = {
        "YTDLP_RELEASE": server.base + YTDLP_PATH,
        "FFMPEG_RELEASE": server.base + FFMPEG_PATH,
        "DENO_RELEASE": server.base + DENO_PATH,
        "CURL": windows_path(os.path.join(standin_dir, "standin_curl.exe")),
        "TAR": windows_path(os.path.join(standin_dir, "standin_tar.exe")),
        "CERTUTIL": windows_path(os.path.join(standin_dir, "standin_certutil.exe")),
    }
    text = data.decode("ascii")
    protocols = "--proto =https --proto-redir =https"
    check(text.count(protocols) == 1, f'the script passes "{protocols}" {text.count(protocols)} '
          "times, not once")
    text = text.replace(protocols, protocols.replace("=https", "=http"))
    for name, value in replacements.items():
        check(value.isascii(), f"{value} is not ASCII, which the rewritten script must stay")
        pattern = re.compile(rf'^set "{name}=[^"\r\n]*"\r$', re.MULTILINE)
        text, count = pattern.subn(lambda _: f'set "{name}={value}"\r', text)
        check(count == 1, f'the script has {count} lines set "{name}=...", not one')
    return text.encode("ascii")


def snapshot(folder):
    """Every entry of the folder: a file's bytes and modification time, or None for a folder;
    None when the folder itself is missing."""
    if not os.path.isdir(folder):
        return None
    entries = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            entries[name] = None
        else:
            with open(path, "rb") as file:
                entries[name] = (file.read(), os.stat(path).st_mtime_ns)
    return entries


def without_times(entries):
    if entries is None:
        return None
    return {name: value and (value[0], None) for name, value in entries.items()}


def describe(entries):
    if entries is None:
        return "no folder"
    return ", ".join(
        f"{name} (folder)" if value is None
        else f"{name} ({len(value[0])} bytes, {sha256(value[0])[:12]}, mtime {value[1]})"
        for name, value in entries.items()
    )


class Bench:
    def __init__(self, arguments):
        self.arguments = arguments
        self.bat_data = check_bat_file(arguments.bat)
        self.work = os.path.abspath(arguments.work_dir)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        # The working folder of every run, which the script must not use.
        self.elsewhere = os.path.join(self.work, "elsewhere")
        os.makedirs(self.elsewhere)
        # A path the script expanded twice, or with delayed expansion, would lose ! or %.
        self.temp = os.path.join(self.work, "一時 フォルダ!%UNSET%")
        # Sets TEMP for the script, since Wine takes TEMP from its prefix, not from the
        # environment. Its own path stays ASCII without spaces, for cmd /c's quoting rules.
        self.launcher = os.path.join(self.work, "launch.cmd")
        check(" " not in self.launcher and self.launcher.isascii(),
              f"{self.launcher} needs an ASCII path without spaces")
        with open(self.launcher, "wb") as file:
            file.write(b'@echo off\r\nset "TEMP=%~2"\r\nset "TMP=%~2"\r\ncall "%~1"\r\n'
                       b"exit /b %ERRORLEVEL%\r\n")
        self.server = Server()
        self.folders = 0

    def portable_folder(self, tools, special=True):
        """A new portable folder with the rewritten script, and tools\\ holding `tools`
        (name -> bytes) beside a README.txt; no tools\\ at all when `tools` is None. Its name
        holds cmd's special characters unless `special` is false."""
        self.folders += 1
        name = "ポータブル版 (Tavrin) & " if special else "ポータブル版 Tavrin "
        folder = os.path.join(self.work, f"{name}{self.folders}")
        os.makedirs(folder)
        with open(os.path.join(folder, "build_portable.bat"), "wb") as file:
            file.write(rewritten_bat(self.bat_data, self.server, self.arguments.standin_dir))
        if tools is not None:
            os.makedirs(os.path.join(folder, "tools"))
            for name, data in {"README.txt": README_TEXT, **tools}.items():
                with open(os.path.join(folder, "tools", name), "wb") as file:
                    file.write(data)
        return folder

    def run(self, folder, through_launcher=True):
        """Runs the folder's script with cmd /c, from another working folder; returns its exit
        code and output."""
        bat = windows_path(os.path.join(folder, "build_portable.bat"))
        if through_launcher:
            shutil.rmtree(self.temp, ignore_errors=True)
            os.makedirs(self.temp)
            command = ["cmd", "/c", windows_path(self.launcher), bat, windows_path(self.temp)]
        else:
            command = ["cmd", "/c", bat]
        completed = subprocess.run(
            [self.arguments.wine_run, *command],
            cwd=self.elsewhere,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            timeout=RUN_TIMEOUT,
        )
        output = completed.stdout.decode("utf-8", errors="replace").replace("\r\n", "\n")
        print(f"--- output (exit code {completed.returncode}) ---\n{output}---", flush=True)
        if through_launcher:
            left = os.listdir(self.temp)
            check(not left, f"the scratch folder was left in TEMP: {left}")
        return completed.returncode, output.splitlines()

    def hold_running(self, program):
        """Starts `program`, a stand-in curl, waiting on the server, as a tool that is running;
        returns a function that lets it end."""
        self.server.held.clear()
        self.server.release_hold.clear()
        process = subprocess.Popen(
            [self.arguments.wine_run, windows_path(program), "-f", "-o", "NUL",
             self.server.base + HOLD_PATH],
            cwd=self.elsewhere,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        if not self.server.held.wait(RUN_TIMEOUT):
            process.kill()
            check(False, f"{program} never reached the server")

        def end():
            self.server.release_hold.set()
            process.wait(RUN_TIMEOUT)

        return end


# --- The cases ------------------------------------------------------------------------------


def check_filled(folder, release, lines, exit_code, readme=True):
    tools = snapshot(os.path.join(folder, "tools"))
    check(exit_code == 0, f"the script ended with exit code {exit_code}, not 0")
    check(tools is not None, "there is no tools folder")
    for name in TOOL_NAMES:
        check(name in tools, f"tools\\{name} is missing")
        check(tools[name][0] == release.tools[name],
              f"tools\\{name} does not hold the release's bytes: {describe(tools)}")
    others = {"README.txt"} if readme else set()
    check(set(tools) == {*others, *TOOL_NAMES}, f"tools holds more: {describe(tools)}")
    if readme:
        check(tools["README.txt"][0] == README_TEXT, "tools\\README.txt was changed")
    done = "Done: yt-dlp.exe, ffmpeg.exe, ffprobe.exe and deno.exe in the tools folder are now the"
    check(done in lines, f'the output has no line "{done}"')


def fills_and_replaces(bench):
    """An empty tools folder is filled; a second run replaces all four with a newer build,
    listed as sha256sum -b lists; a missing tools folder is made."""
    # cmd /c takes a quoted path with & or ( in it apart, however the script is written; Explorer
    # starts it as cmd /c ""path" ", which Wine's command line cannot carry.
    folder = bench.portable_folder({}, special=False)
    first = Release("first")
    bench.server.routes = first.routes()
    # Started straight through cmd /c, as a double-click starts it, with the prefix's own TEMP.
    prefix_temp = os.path.join(os.environ["TAVRIN_WINE_PREFIX"], "drive_c", "users", "*", "Temp")
    scratch_before = set(glob.glob(os.path.join(prefix_temp, "tavrin-build-portable-*")))
    exit_code, lines = bench.run(folder, through_launcher=False)
    check_filled(folder, first, lines, exit_code)
    scratch_after = set(glob.glob(os.path.join(prefix_temp, "tavrin-build-portable-*")))
    check(scratch_after <= scratch_before,
          f"the scratch folder was left in the prefix's TEMP: {scratch_after - scratch_before}")

    second = Release("second", binary_mode=True)
    bench.server.routes = second.routes()
    exit_code, lines = bench.run(folder)
    check_filled(folder, second, lines, exit_code)

    folder = bench.portable_folder(None)
    exit_code, lines = bench.run(folder)
    check_filled(folder, second, lines, exit_code, readme=False)


def failure_cases(base):
    """(name, how the server or the release is spoiled, the error line, whether the portable
    folder has a filled tools folder or none)."""
    ytdlp, ffmpeg, deno = base + YTDLP_PATH, base + FFMPEG_PATH, base + DENO_PATH

    def missing(path):
        return lambda release, routes: routes.pop(path)

    def spoiled(path, data):
        return lambda release, routes: routes.update({path: (200, data, {})})

    def listing(data):
        return spoiled(f"{YTDLP_PATH}/SHA2-256SUMS", data)

    def deno_listing(**changes):
        return lambda release, routes: routes.update(
            {f"{DENO_PATH}/{DENO_SUM}": (200, powershell_sum(release.deno_zip, **changes), {})})

    deno_mismatch = f"ERROR: {DENO_ZIP} does not match the SHA-256 that {DENO_SUM} lists for it."
    deno_unlisted = f"ERROR: {DENO_SUM} lists no SHA-256 for {DENO_ZIP}."

    return [
        ("yt-dlp.exe differs from its SHA-256",
         spoiled("/objects/yt-dlp.exe", b"MZ not the published yt-dlp"),
         "ERROR: yt-dlp.exe does not match the SHA-256 that SHA2-256SUMS lists for it.",
         True),
        ("the archive differs from its SHA-256",
         spoiled(f"{FFMPEG_PATH}/{FFMPEG_ZIP}", ffmpeg_zip({"bin/ffmpeg.exe": b"MZ other"})),
         f"ERROR: {FFMPEG_ZIP} does not match the SHA-256 that checksums.sha256 lists for it.",
         True),
        ("SHA2-256SUMS is not found", missing(f"{YTDLP_PATH}/SHA2-256SUMS"),
         f"ERROR: Could not download SHA2-256SUMS from {ytdlp}/SHA2-256SUMS "
         "(curl exit code 22).",
         False),
        ("yt-dlp.exe is redirected to another protocol",
         lambda release, routes: routes.update({f"{YTDLP_PATH}/yt-dlp.exe": (
             302, b"", {"Location": base.replace("http:", "https:") + "/objects/yt-dlp.exe"})}),
         f"ERROR: Could not download yt-dlp.exe from {ytdlp}/yt-dlp.exe (curl exit code 1).",
         True),
        ("yt-dlp.exe is not found", missing("/objects/yt-dlp.exe"),
         f"ERROR: Could not download yt-dlp.exe from {ytdlp}/yt-dlp.exe (curl exit code 22).",
         True),
        ("checksums.sha256 is not found", missing(f"{FFMPEG_PATH}/checksums.sha256"),
         f"ERROR: Could not download checksums.sha256 from {ffmpeg}/checksums.sha256 "
         "(curl exit code 22).",
         True),
        ("the archive is not found", missing(f"{FFMPEG_PATH}/{FFMPEG_ZIP}"),
         f"ERROR: Could not download {FFMPEG_ZIP} from {ffmpeg}/{FFMPEG_ZIP} "
         "(curl exit code 22).",
         True),
        ("SHA2-256SUMS lists only names that begin like yt-dlp.exe",
         lambda release, routes: routes.update({f"{YTDLP_PATH}/SHA2-256SUMS": (200, (
             f"{sha256(release.tools['yt-dlp.exe'])}  yt-dlp.exe.zip\n"
             f"{sha256(release.tools['yt-dlp.exe'])}  yt-dlp_x86.exe\n").encode(), {})}),
         "ERROR: SHA2-256SUMS lists no SHA-256 for yt-dlp.exe.",
         True),
        ("SHA2-256SUMS lists a command for yt-dlp.exe",
         listing(b"&echo.INJECTED&  yt-dlp.exe\n"),
         "ERROR: yt-dlp.exe does not match the SHA-256 that SHA2-256SUMS lists for it.",
         True),
        ("Deno's archive differs from its SHA-256",
         spoiled("/objects/deno.zip", zip_of({"deno.exe": b"MZ not the published deno"})),
         deno_mismatch, True),
        ("Deno's SHA-256 is not found", missing(f"{DENO_PATH}/{DENO_SUM}"),
         f"ERROR: Could not download {DENO_SUM} from {deno}/{DENO_SUM} (curl exit code 22).",
         True),
        ("Deno's archive is not found", missing("/objects/deno.zip"),
         f"ERROR: Could not download {DENO_ZIP} from {deno}/{DENO_ZIP} (curl exit code 22).",
         False),
        ("Deno's SHA-256 is that of another file",
         deno_listing(name="deno-aarch64-pc-windows-msvc.zip"), deno_unlisted, True),
        ("Deno's list gives another algorithm", deno_listing(algorithm="SHA512"),
         deno_unlisted, True),
        ("Deno's list gives a command for its hash", deno_listing(digest="&echo.INJECTED&"),
         deno_mismatch, True),
    ]


def archive_cases():
    """(name, the archive's files, the error line): FFmpeg's archives whose SHA-256 is
    listed."""
    return [
        ("the archive has no ffprobe.exe", {"bin/ffmpeg.exe": b"MZ ffmpeg"},
         f"ERROR: {FFMPEG_ZIP} holds no bin\\ffmpeg.exe and bin\\ffprobe.exe under its top "
         "folder."),
        ("the archive is damaged", None,
         f"ERROR: Could not unpack {FFMPEG_ZIP} (tar exit code 1)."),
    ]


def check_unchanged(folder, before, lines, exit_code, error_line, extra="", times=True):
    """Checks the failure's report, and that tools is as it was: bytes and, unless `times` is
    false, modification times."""
    after = snapshot(os.path.join(folder, "tools"))
    if not times:
        before, after = without_times(before), without_times(after)
    check(exit_code != 0, "the script ended with exit code 0")
    check(after == before,
          f"tools changed{extra}: before {describe(before)}; after {describe(after)}")
    check(error_line in lines, f'the output has no line "{error_line}"')
    check(NOTHING_CHANGED in lines, f'the output has no line "{NOTHING_CHANGED}"')
    check("INJECTED" not in lines, "text from a downloaded list ran as a command")


def failures_leave_tools_alone(bench):
    """Every failure before placing leaves a filled tools folder, or its absence, as it was."""
    old = Release("old")
    for name, spoil, error_line, with_tools in failure_cases(bench.server.base):
        print(f"case: {name}", flush=True)
        release = Release(name)
        routes = release.routes()
        spoil(release, routes)
        bench.server.routes = routes
        folder = bench.portable_folder(old.tools if with_tools else None)
        before = snapshot(os.path.join(folder, "tools"))
        exit_code, lines = bench.run(folder)
        check_unchanged(folder, before, lines, exit_code, error_line, f" when {name}")

    for name, files, error_line in archive_cases():
        print(f"case: {name}", flush=True)
        release = Release(name, files)
        if files is None:
            release.zip = release.zip[: len(release.zip) // 2]
        release.ffmpeg_sums = f"{sha256(release.zip)}  {FFMPEG_ZIP}\n"
        bench.server.routes = release.routes()
        folder = bench.portable_folder(old.tools)
        before = snapshot(os.path.join(folder, "tools"))
        exit_code, lines = bench.run(folder)
        check_unchanged(folder, before, lines, exit_code, error_line, f" when {name}")

    print("case: Deno's archive holds no deno.exe", flush=True)
    release = Release("no deno.exe")
    release.deno_zip = zip_of({"deno/deno.exe": release.tools["deno.exe"]})
    release.deno_sum = powershell_sum(release.deno_zip)
    bench.server.routes = release.routes()
    folder = bench.portable_folder(old.tools)
    before = snapshot(os.path.join(folder, "tools"))
    exit_code, lines = bench.run(folder)
    check_unchanged(folder, before, lines, exit_code, f"ERROR: {DENO_ZIP} holds no deno.exe.",
                    " when Deno's archive holds no deno.exe")


def running_tool_is_put_back(bench):
    """ffprobe.exe is running, so it cannot be replaced: yt-dlp.exe and ffmpeg.exe, already
    replaced by then, get their old bytes back, and deno.exe is never replaced."""
    old = Release("old")
    with open(os.path.join(bench.arguments.standin_dir, "standin_curl.exe"), "rb") as file:
        running = file.read()
    folder = bench.portable_folder({**old.tools, "ffprobe.exe": running})
    bench.server.routes = Release("new").routes()
    end = bench.hold_running(os.path.join(folder, "tools", "ffprobe.exe"))
    try:
        before = snapshot(os.path.join(folder, "tools"))
        exit_code, lines = bench.run(folder)
    finally:
        end()
    error_line = ("ERROR: Could not replace tools\\ffprobe.exe. If Tavrin Video Downloader is "
                  "running, or a download")
    # Wine's copy does not keep a file's modification time, as Windows' does, so the files put
    # back are compared by their bytes alone.
    check_unchanged(folder, before, lines, exit_code, error_line, times=False)
    for name in ("yt-dlp.exe", "ffmpeg.exe"):
        line = f"Put back the previous tools\\{name}."
        check(line in lines, f'the output has no line "{line}"')
    check("Put back the previous tools\\ffprobe.exe." not in lines,
          "the running ffprobe.exe, which was never replaced, was reported as put back")


CASES = (fills_and_replaces, failures_leave_tools_alone, running_tool_is_put_back)


def main():
    arguments = parse_arguments()
    if not os.environ.get("TAVRIN_WINE_PREFIX"):
        print("FAIL: TAVRIN_WINE_PREFIX is not set", flush=True)
        return 1
    failed = []
    try:
        bench = Bench(arguments)
    except CheckFailed as failure:
        print(f"FAIL: {failure}", flush=True)
        return 1
    for case in CASES:
        if arguments.case and case.__name__ != arguments.case:
            continue
        print(f"=== {case.__name__}: {case.__doc__.split(chr(10))[0]}", flush=True)
        try:
            case(bench)
            print(f"ok: {case.__name__}", flush=True)
        except (CheckFailed, subprocess.TimeoutExpired) as failure:
            print(f"FAIL: {case.__name__}: {failure}", flush=True)
            failed.append(case.__name__)
    bench.server.shutdown()
    if failed:
        print(f"FAIL: {', '.join(failed)}", flush=True)
        return 1
    print("PASS: build_portable", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
