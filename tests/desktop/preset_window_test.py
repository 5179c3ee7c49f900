"""Picks a preset as a person would, under a real window manager: with two presets in
settings.json, types the address of the test bench's page with sound alone, goes with Tab to the
presets' drop-down, picks "Podcast MP3" with an arrow key, which puts its folder in "Save to",
clicks Download and checks with ffprobe that the sound was saved as an MP3 in that folder. The
next start, in Japanese, offers the same presets; the arrow keys pick the other, whose folder
takes the place of the first. Both windows are kept as screenshots for people to look at.

The application runs the real engine and muxer against the test bench, as real_window_test.py
does.
"""

import argparse
import json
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
    tab_to,
    testbench_app_env,
    wait_until_true,
)
from window_manager import read_settings, start_openbox

APP_TIMEOUT = 90.0
TREE_TIMEOUT = 60.0
ANALYSIS_TIMEOUT = 180.0
DOWNLOAD_TIMEOUT = 300.0
EXIT_TIMEOUT = 30.0

PAGE_ID = "audio"
PAGE_STATUS = "Analysis complete: 2 audio formats"
TEXTS = {
    "en": {"url": "Video URL", "save_to": "Save to", "presets": "Presets"},
    "ja": {"url": "動画URL", "save_to": "保存先", "presets": "プリセット"},
}
SCREENSHOTS = {"en": "preset-window-en.png", "ja": "preset-window-ja.png"}


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--testbench-dir", required=True, help="tests/testbench in the sources")
    parser.add_argument("--output-dir", required=True, help="where the screenshots go")
    return parser.parse_args()


def preset(name, destination, audio_format, video_format, thumbnail):
    return {
        "name": name,
        "choices": {
            "chapters": "none",
            "sponsorblock": "off",
            "sponsorblock_categories": [],
            "video_format": video_format,
            "audio_format": audio_format,
            "audio_kbps": 128,
        },
        "playlist_quality": "audio_m4a",
        "destination": destination,
        "embed_thumbnail": thumbnail,
        "subtitle_language": "",
        "subtitle_way": "embed",
    }


def format_and_streams(path):
    """ffprobe's format name and the file's streams as "<type>:<codec>"."""
    probe = subprocess.run(
        ["ffprobe", "-v", "error", "-show_entries",
         "format=format_name:stream=codec_type,codec_name", "-of", "json", path],
        capture_output=True, timeout=60, check=False)
    check(probe.returncode == 0, f"ffprobe cannot read {path}: {probe.stderr!r}")
    found = json.loads(probe.stdout)
    return [found["format"]["format_name"],
            *(f"{s['codec_type']}:{s['codec_name']}" for s in found["streams"])]


def pick_with_keys(window, keys, texts, presses, folder):
    """Tab to the presets' drop-down, `presses` of Down, until "Save to" shows `folder`."""
    combo = window.wait_for({window.pyatspi.ROLE_COMBO_BOX}, texts["presets"], TREE_TIMEOUT)
    save_to = window.wait_for(window.atspi.text_roles, texts["save_to"], TREE_TIMEOUT)
    tab_to(window, keys, combo)
    keys.key(*(["Down"] * presses))
    wait_until_true(
        lambda: window.text(save_to) == folder,
        TREE_TIMEOUT,
        f"the picked preset to put {folder!r} in Save to",
        lambda: f"Save to holds {window.text(save_to)!r}",
    )


def preset_window(arguments, session):
    require_python_module("pyatspi", "python3-pyatspi")
    require_program("import", "imagemagick")
    require_program("ffprobe", "ffmpeg")
    os.makedirs(arguments.output_dir, exist_ok=True)
    for name in SCREENSHOTS.values():
        stale = os.path.join(arguments.output_dir, name)
        if os.path.exists(stale):
            os.remove(stale)

    port = start_media_server(session, arguments.testbench_dir)
    url = f"http://127.0.0.1:{port}/watch/{PAGE_ID}"
    destination = session.path("Videos 保存")
    music = session.path("Music 音楽")
    executable = make_real_app_dir(session, arguments.executable, destination)
    settings_path = os.path.join(os.path.dirname(executable), "settings.json")
    settings = read_settings(settings_path)
    settings["presets"] = [
        preset("Podcast MP3", music, "mp3", "mp4", False),
        preset("Films MKV", destination, "m4a", "mkv", True),
    ]
    with open(settings_path, "w", encoding="utf-8") as out:
        json.dump(settings, out, ensure_ascii=False)

    display = session.start_xvfb()
    bus_address = start_accessibility_bus(session, display)
    _, wm = start_openbox(session, display)
    atspi = AtSpi()
    keys = Input(display)
    env = testbench_app_env(session, display, bus_address, arguments.testbench_dir)
    try:
        texts = TEXTS["en"]
        app = session.start_app(executable, env)
        x_window = wm.wait_for_managed_window(arguments.title, app, APP_TIMEOUT)
        window = Window(atspi, atspi.wait_for_application(app, APP_TIMEOUT))
        log = window.wait_for(atspi.text_roles, "Log", TREE_TIMEOUT)
        url_field = window.wait_for(atspi.text_roles, texts["url"], TREE_TIMEOUT)
        keys.click(window.centre(url_field))
        keys.type_text(url)
        wait_until_true(
            lambda: window.find({atspi.pyatspi.ROLE_LABEL}, PAGE_STATUS) is not None,
            ANALYSIS_TIMEOUT,
            f"the status line {PAGE_STATUS!r}",
            lambda: f"log: {window.text(log)!r}",
        )
        pick_with_keys(window, keys, texts, 1, music)
        screenshot(display, wm, x_window, os.path.join(arguments.output_dir, SCREENSHOTS["en"]))

        download = window.wait_for({atspi.pyatspi.ROLE_PUSH_BUTTON}, "Download", TREE_TIMEOUT)
        keys.click(window.centre(download))
        wait_until_true(
            lambda: window.find({atspi.pyatspi.ROLE_LABEL}, "Complete") is not None,
            DOWNLOAD_TIMEOUT,
            "the download to complete",
            lambda: f"log: {window.text(log)!r}",
        )
        saved = sorted(os.listdir(music)) if os.path.isdir(music) else []
        check(len(saved) == 1 and saved[0].endswith(".mp3"),
              f"the preset's folder holds {saved}, not one MP3; log: {window.text(log)!r}")
        kinds = format_and_streams(os.path.join(music, saved[0]))
        check(kinds == ["mp3", "audio:mp3"], f"the saved file is {kinds}")
        status = wm.close_through_manager(x_window, app, EXIT_TIMEOUT)
        check(status == 0, f"the application exited with status {status}, not 0")
        settings = read_settings(settings_path)
        check([p.get("name") for p in settings.get("presets", [])] == ["Podcast MP3", "Films MKV"],
              f"settings.json keeps the presets {settings.get('presets')!r}")
        check(settings.get("destination") == music,
              f"settings.json keeps destination {settings.get('destination')!r}, not {music!r}")

        texts = TEXTS["ja"]
        settings["language"] = "ja"
        with open(settings_path, "w", encoding="utf-8") as out:
            json.dump(settings, out, ensure_ascii=False)
        app = session.start_app(executable, env, label="app-ja")
        x_window = wm.wait_for_managed_window(arguments.title, app, APP_TIMEOUT)
        window = Window(atspi, atspi.wait_for_application(app, APP_TIMEOUT))
        url_field = window.wait_for(atspi.text_roles, texts["url"], TREE_TIMEOUT)
        keys.click(window.centre(url_field))
        pick_with_keys(window, keys, texts, 2, destination)
        screenshot(display, wm, x_window, os.path.join(arguments.output_dir, SCREENSHOTS["ja"]))
        status = wm.close_through_manager(x_window, app, EXIT_TIMEOUT)
        check(status == 0, f"the application exited with status {status}, not 0")
    finally:
        wm.close()


def main():
    arguments = parse_arguments()
    return run("preset-window", lambda session: preset_window(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
