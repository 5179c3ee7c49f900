"""Saves a screenshot of the main window in English and in Japanese for people to
look at, and checks that each shows a painted window of the window's own size."""

import argparse
import os
import subprocess
import sys
import time

from desktop_session import CheckFailed, check, require_program, run
from x_window import XClient

WINDOW_TIMEOUT = 90.0
PAINT_TIMEOUT = 60.0
EXIT_TIMEOUT = 30.0
# A window with its controls drawn has many more colours than this; a blank or
# half-mapped one has one or two.
MIN_COLOURS = 16

LANGUAGES = (("en", "en_US.UTF-8"), ("ja", "ja_JP.UTF-8"))


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--icon", required=True, help="the icon to place in assets/")
    parser.add_argument("--output-dir", required=True)
    return parser.parse_args()


def parse_ppm(data):
    """Returns (width, height, pixel bytes) of a binary PPM with 8-bit samples."""
    fields = []
    position = 0
    while len(fields) < 4:
        while data[position : position + 1].isspace():
            position += 1
        if data[position : position + 1] == b"#":
            position = data.find(b"\n", position) + 1
            check(position > 0, f"the screenshot ends within a comment ({len(data)} bytes)")
            continue
        end = position
        while end < len(data) and not data[end : end + 1].isspace():
            end += 1
        # Cut short, a picture's header would be read for ever.
        check(end < len(data), f"the screenshot ends within its header ({len(data)} bytes)")
        fields.append(data[position:end])
        position = end
    check(fields[0] == b"P6", f"the screenshot is not a binary PPM (magic {fields[0]!r})")
    width, height, maximum = (int(field) for field in fields[1:])
    check(maximum == 255, f"the screenshot has {maximum} as its maximum sample, not 255")
    pixels = data[position + 1 :]
    check(
        len(pixels) == width * height * 3,
        f"the screenshot holds {len(pixels)} bytes of pixels for {width}x{height}",
    )
    return width, height, pixels


def colour_count(pixels):
    return len({pixels[index : index + 3] for index in range(0, len(pixels), 3)})


def grab(display, window):
    result = subprocess.run(
        ["import", "-display", display, "-window", f"0x{window.id:x}", "-depth", "8", "ppm:-"],
        capture_output=True,
        timeout=60,
        check=False,
    )
    check(
        result.returncode == 0,
        f"import failed with status {result.returncode}: "
        f"{result.stderr.decode('utf-8', 'replace').strip()}",
    )
    return result.stdout


def grab_painted(display, window):
    """Grabs the window a second apart until a grab agrees with one of the two before it and
    shows a painted window. A text field's caret blinks once a second: when a grab takes about
    half a second, grabs in a row catch it on and off in turn, and never two alike."""
    deadline = time.monotonic() + PAINT_TIMEOUT
    earlier = []
    while True:
        data = grab(display, window)
        try:
            _, _, pixels = parse_ppm(data)
        except CheckFailed:
            # A picture cut short, as import gave once under load: only another grab tells.
            data, pixels = None, b""
        if data is not None and data in earlier and colour_count(pixels) >= MIN_COLOURS:
            return data
        if time.monotonic() >= deadline:
            raise CheckFailed(
                f"the window did not settle into a painted picture within {PAINT_TIMEOUT:.0f} s "
                f"(last grab had {colour_count(pixels)} colours)"
            )
        earlier = [*earlier[-1:], data]
        time.sleep(1.0)


def save_png(data, path):
    subprocess.run(["convert", "ppm:-", f"png:{path}"], input=data, check=True, timeout=60)


def require_japanese_font():
    require_program("fc-list", "fontconfig")
    families = subprocess.run(
        ["fc-list", ":lang=ja", "family"], capture_output=True, text=True, check=True
    ).stdout.strip()
    check(
        families,
        "no font covers Japanese, so its glyphs would be drawn as boxes: "
        "install the Debian package fonts-noto-cjk",
    )


def screenshots(arguments, session):
    require_program("import", "imagemagick")
    require_program("convert", "imagemagick")
    require_japanese_font()
    icon = arguments.icon if os.path.isfile(arguments.icon) else None
    os.makedirs(arguments.output_dir, exist_ok=True)
    # A failed run must not leave an earlier run's picture looking current.
    for code, _ in LANGUAGES:
        stale = os.path.join(arguments.output_dir, f"main-{code}.png")
        if os.path.exists(stale):
            os.remove(stale)
    display = session.start_xvfb()
    bus_address = session.start_session_bus()
    x = XClient(display)
    grabs = {}
    try:
        for code, lang in LANGUAGES:
            executable = session.make_app_dir(arguments.executable, icon, name=f"app-{code}")
            env = session.app_env(display, bus_address, lang)
            app = session.start_app(executable, env, label=f"app-{code}")
            window = x.wait_for_mapped_window(arguments.title, app, WINDOW_TIMEOUT)
            data = grab_painted(display, window)
            width, height, pixels = parse_ppm(data)
            window_width, window_height = x.geometry(window)
            check(
                (width, height) == (window_width, window_height),
                f"the {code} screenshot is {width}x{height}, "
                f"the window {window_width}x{window_height}",
            )
            path = os.path.join(arguments.output_dir, f"main-{code}.png")
            save_png(data, path)
            grabs[code] = data
            print(
                f"saved {path}: {width}x{height}, {colour_count(pixels)} colours",
                flush=True,
            )

            status = x.close_and_wait(window, app, EXIT_TIMEOUT)
            check(status == 0, f"the {code} application exited with status {status}, not 0")
        check(grabs["en"] != grabs["ja"], "the English and Japanese windows look the same")
    finally:
        x.close()


def main():
    arguments = parse_arguments()
    return run("screenshots", lambda session: screenshots(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
