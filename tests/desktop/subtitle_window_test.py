"""Chooses subtitles as a person would, under a real window manager: types the address of a
test-bench video with the creator's subtitles in English and Japanese and generated French ones,
goes with Tab to the "Subtitles" choice, picks Japanese with the arrow keys, goes on to "How"
(in the video), clicks Download and checks the saved MP4's text track, its language tag and its
cue. The next start, in Japanese, offers the same video with Japanese chosen for it, the
preference that settings.json kept. Both windows are kept as screenshots for people to look at,
after a check that the choice lies wholly inside the window at its first size, before the
language choice.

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

VIDEO_ID = "subs"
VIDEO_FILE = "Plain clip 日本語.mp4"
CUE = "テストベンチの字幕です"
TEXTS = {
    "en": {
        "url": "Video URL",
        "analysed": "Analysis complete: 4 video formats",
        "subtitles": "Subtitles",
        "how": "How",
        "language": "Language",
        "none": "None",
        "japanese": "Japanese (ja)",
        "in_video": "In the video",
    },
    "ja": {
        "url": "動画URL",
        "analysed": "解析完了：4種類の映像形式",
        "subtitles": "字幕",
        "how": "保存方法",
        "language": "言語",
        "japanese": "日本語 (ja)",
        "in_video": "動画に埋め込む",
    },
}
EMBEDDED = "[Subtitles] ja subtitles embedded in the video"
SCREENSHOTS = {"en": "subtitle-window-en.png", "ja": "subtitle-window-ja.png"}


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--testbench-dir", required=True, help="tests/testbench in the sources")
    parser.add_argument("--output-dir", required=True, help="where the screenshots go")
    return parser.parse_args()


def labelled_combo(window, atspi, label):
    """The drop-down that `label` introduces: Qt names a drop-down after its current entry and
    ties it to its label through the labelled-by relation."""
    found = []
    for accessible in window._walk():
        try:
            if (accessible.getRole() == atspi.pyatspi.ROLE_COMBO_BOX
                    and label in atspi._labels(accessible)):
                found.append(accessible)
        except atspi.errors:
            continue
    check(len(found) == 1, f"{len(found)} drop-downs are labelled {label!r}, not 1")
    return found[0]


def extents(window, accessible):
    return accessible.queryComponent().getExtents(window.pyatspi.DESKTOP_COORDS)


def check_fits(window, atspi, texts, frame):
    """The choice lies inside the window, left of the language choice, none of it cut."""
    how = extents(window, labelled_combo(window, atspi, texts["how"]))
    language = extents(window, labelled_combo(window, atspi, texts["language"]))
    subtitles = extents(window, labelled_combo(window, atspi, texts["subtitles"]))
    check(
        subtitles.x + subtitles.width <= how.x and how.x + how.width <= language.x
        and language.x + language.width <= frame.x + frame.width,
        f"the drop-downs overlap or leave the window: subtitles {subtitles}, how {how}, "
        f"language {language}, window {frame}",
    )


def analyse(window, atspi, keys, url, texts):
    url_field = window.wait_for(atspi.text_roles, texts["url"], TREE_TIMEOUT)
    keys.click(window.centre(url_field))
    keys.type_text(url)
    wait_until_true(
        lambda: window.find({atspi.pyatspi.ROLE_LABEL}, texts["analysed"]) is not None,
        ANALYSIS_TIMEOUT,
        f"the status line {texts['analysed']!r}",
        lambda: "no analysis result",
    )


def text_track(path):
    """The language tag and the SRT text of the first text track of an MP4."""
    probe = subprocess.run(
        ["ffprobe", "-v", "error", "-select_streams", "s", "-show_entries",
         "stream=codec_name:stream_tags=language", "-of", "json", path],
        capture_output=True, timeout=60, check=False)
    check(probe.returncode == 0, f"ffprobe cannot read {path}: {probe.stderr!r}")
    streams = json.loads(probe.stdout)["streams"]
    check(len(streams) == 1, f"{path} has {len(streams)} text tracks, not 1")
    cues = subprocess.run(
        ["ffmpeg", "-nostdin", "-v", "error", "-i", path, "-map", "0:s:0", "-f", "srt", "-"],
        capture_output=True, timeout=60, check=False)
    return (streams[0]["codec_name"], streams[0].get("tags", {}).get("language"),
            cues.stdout.decode("utf-8", "replace"))


def subtitle_window(arguments, session):
    require_python_module("pyatspi", "python3-pyatspi")
    require_program("import", "imagemagick")
    require_program("ffprobe", "ffmpeg")
    os.makedirs(arguments.output_dir, exist_ok=True)
    for name in SCREENSHOTS.values():
        stale = os.path.join(arguments.output_dir, name)
        if os.path.exists(stale):
            os.remove(stale)

    port = start_media_server(session, arguments.testbench_dir)
    url = f"http://127.0.0.1:{port}/watch/{VIDEO_ID}"
    destination = session.path("Subtitles 保存")
    executable = make_real_app_dir(session, arguments.executable, destination)
    settings_path = os.path.join(os.path.dirname(executable), "settings.json")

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
        subtitles = labelled_combo(window, atspi, texts["subtitles"])
        check(not window.is_enabled(subtitles), "the choice is offered before any analysis")
        analyse(window, atspi, keys, url, texts)
        check(subtitles.name == texts["none"], f"the choice starts at {subtitles.name!r}")
        tab_to(window, keys, subtitles)
        keys.key("Down", "Down")
        wait_until_true(
            lambda: subtitles.name == texts["japanese"],
            TREE_TIMEOUT,
            f"the arrow keys to choose {texts['japanese']!r}",
            lambda: f"the choice shows {subtitles.name!r}",
        )
        how = labelled_combo(window, atspi, texts["how"])
        tab_to(window, keys, how)
        check(how.name == texts["in_video"], f"'How' shows {how.name!r}")
        frame = wm.frame(x_window).get_geometry()
        check_fits(window, atspi, texts, extents(window, window.application.getChildAtIndex(0)))
        screenshot(display, wm, x_window, os.path.join(arguments.output_dir, SCREENSHOTS["en"]))

        download = window.wait_for({atspi.pyatspi.ROLE_PUSH_BUTTON}, "Download", TREE_TIMEOUT)
        keys.click(window.centre(download))
        wait_until_true(
            lambda: EMBEDDED in window.text(log)
            and window.find({atspi.pyatspi.ROLE_LABEL}, "Complete") is not None,
            DOWNLOAD_TIMEOUT,
            "the download with its subtitles to complete",
            lambda: f"log: {window.text(log)!r}",
        )
        codec, language, cues = text_track(os.path.join(destination, VIDEO_FILE))
        check((codec, language) == ("mov_text", "jpn"),
              f"the text track is {codec} tagged {language!r}")
        check(CUE in cues, f"the text track reads {cues!r}")
        status = wm.close_through_manager(x_window, app, EXIT_TIMEOUT)
        check(status == 0, f"the application exited with status {status}, not 0")
        settings = read_settings(settings_path)
        check(settings.get("subtitle_language") == "ja",
              f"settings.json keeps subtitle_language {settings.get('subtitle_language')!r}")
        print(f"the first window was {frame.width}x{frame.height}", flush=True)

        texts = TEXTS["ja"]
        settings["language"] = "ja"
        with open(settings_path, "w", encoding="utf-8") as out:
            json.dump(settings, out, ensure_ascii=False)
        app = session.start_app(executable, env, label="app-ja")
        x_window = wm.wait_for_managed_window(arguments.title, app, APP_TIMEOUT)
        window = Window(atspi, atspi.wait_for_application(app, APP_TIMEOUT))
        analyse(window, atspi, keys, url, texts)
        subtitles = labelled_combo(window, atspi, texts["subtitles"])
        check(subtitles.name == texts["japanese"],
              f"the kept preference is not chosen: the choice shows {subtitles.name!r}")
        check(labelled_combo(window, atspi, texts["how"]).name == texts["in_video"],
              "'How' does not show the kept way")
        check_fits(window, atspi, texts, extents(window, window.application.getChildAtIndex(0)))
        screenshot(display, wm, x_window, os.path.join(arguments.output_dir, SCREENSHOTS["ja"]))
        status = wm.close_through_manager(x_window, app, EXIT_TIMEOUT)
        check(status == 0, f"the application exited with status {status}, not 0")
    finally:
        wm.close()


def main():
    arguments = parse_arguments()
    return run("subtitle-window", lambda session: subtitle_window(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
