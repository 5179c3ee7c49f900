"""Starts the real executable under Xvfb, checks its window and icon, and closes it
through the window manager's close request."""

import argparse
import os
import sys

from desktop_session import check, run
from x_window import XClient

WINDOW_TIMEOUT = 90.0
EXIT_TIMEOUT = 30.0


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--icon", required=True, help="the icon to place in assets/")
    return parser.parse_args()


def smoke(arguments, session):
    icon = arguments.icon if os.path.isfile(arguments.icon) else None
    executable = session.make_app_dir(arguments.executable, icon)
    display = session.start_xvfb()
    bus_address = session.start_session_bus()
    x = XClient(display)
    try:
        app = session.start_app(executable, session.app_env(display, bus_address, "en_US.UTF-8"))
        window = x.wait_for_mapped_window(arguments.title, app, WINDOW_TIMEOUT)
        width, height = x.geometry(window)
        print(f"window 0x{window.id:x} mapped, {width}x{height}", flush=True)

        if icon is None:
            print(
                f"SKIPPED icon check: {arguments.icon} does not exist, "
                "so the application directory has no assets/tavrin.ico",
                flush=True,
            )
        else:
            images = x.net_wm_icons(window)
            print(f"_NET_WM_ICON images (width, height, visible pixels): {images}", flush=True)
            check(
                any(visible > 0 for _, _, visible in images) or x.wm_hints_has_icon(window),
                "assets/tavrin.ico is in the application directory but the window "
                "has neither a visible _NET_WM_ICON image nor an icon in WM_HINTS",
            )

        status = x.close_and_wait(window, app, EXIT_TIMEOUT)
        check(status == 0, f"the application exited with status {status} after closing, not 0")
        print("the application exited with status 0 after the close request", flush=True)
    finally:
        x.close()


def main():
    arguments = parse_arguments()
    return run("window-smoke", lambda session: smoke(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
