"""Restarts the real executable under a real window manager (Openbox, which frames its
windows with a title bar and borders) and checks that the window comes back where the user
left it: moved and resized, then maximised over its last normal placement.

Placements are compared as the X server has them: the size of the window's contents and the
outer corner of Openbox's frame. The application writes its geometry text in the same terms
(contents size, frame position), so the text in settings.json is checked against them too.
No tolerance is allowed: a geometry text read from the window and applied again must leave
the window exactly where it was, decorations or not.
"""

import argparse
import os
import sys

from desktop_session import check, run
from window_manager import parse_geometry_text, read_settings, start_openbox

WINDOW_TIMEOUT = 90.0
PLACEMENT_TIMEOUT = 60.0
EXIT_TIMEOUT = 30.0

# Where the user puts the window in the first run: away from where Openbox places a new
# window and from the default 980x860, with odd numbers so that no rounding hides a shift.
MOVED_FRAME = (213, 141)
MOVED_SIZE = (1037, 771)


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    return parser.parse_args()


def same_place(expected):
    return lambda placement: (
        placement.size() == expected.size()
        and placement.frame_position() == expected.frame_position()
    )


def check_saved(settings_path, state, placement, when):
    settings = read_settings(settings_path)
    print(f"settings.json {when}: {settings}", flush=True)
    check(
        settings.get("window_state") == state,
        f"settings.json {when} has window_state {settings.get('window_state')!r}, not {state!r}",
    )
    geometry = settings.get("window_geometry")
    check(
        parse_geometry_text(geometry) is not None,
        f"settings.json {when} has window_geometry {geometry!r}, not a well-formed geometry",
    )
    check(
        geometry == placement.text(),
        f"settings.json {when} has window_geometry {geometry!r}; the last normal placement "
        f"was {placement.text()} ({placement})",
    )


def fills_screen(wm, window):
    """Accepts a maximised window whose frame covers the whole screen (there is no panel)."""
    screen = wm.root.get_geometry()

    def accept(placement):
        left, right, top, bottom = placement.extents
        return (
            wm.is_maximised(window)
            and placement.frame_position() == (0, 0)
            and placement.width + left + right == screen.width
            and placement.height + top + bottom == screen.height
        )

    return accept


def placement_round_trip(arguments, session):
    executable = session.make_app_dir(arguments.executable)
    settings_path = os.path.join(os.path.dirname(executable), "settings.json")
    display = session.start_xvfb()
    bus_address = session.start_session_bus()
    _, wm = start_openbox(session, display)
    env = session.app_env(display, bus_address, "en_US.UTF-8")

    def start(label):
        app = session.start_app(executable, env, label=label)
        window = wm.wait_for_managed_window(arguments.title, app, WINDOW_TIMEOUT)
        return app, window

    def close(app, window, when):
        status = wm.close_through_manager(window, app, EXIT_TIMEOUT)
        check(status == 0, f"the application exited with status {status} {when}, not 0")

    try:
        # First run: the user moves and resizes the window through the window manager.
        app, window = start("app-first")
        opened = wm.placement(window)
        print(f"first run opened with {opened}", flush=True)
        left, _, top, _ = opened.extents
        check(
            left > 0 and top > 0,
            f"openbox gave the window no frame, so frame and contents positions would not "
            f"differ: {opened}",
        )
        check(
            opened.frame_position() != MOVED_FRAME and opened.size() != MOVED_SIZE,
            f"the first run already opened at the placement this test moves it to: {opened}",
        )
        wm.request_move_resize(window, *MOVED_FRAME, *MOVED_SIZE)
        moved = wm.wait_for_placement(
            window,
            lambda placement: placement.size() == MOVED_SIZE
            and placement.frame_position() == MOVED_FRAME,
            PLACEMENT_TIMEOUT,
            f"the window manager to move the frame to {MOVED_FRAME} and size the contents "
            f"{MOVED_SIZE}",
        )
        print(f"moved and resized to {moved}", flush=True)
        close(app, window, "after the first run")
        check_saved(settings_path, "normal", moved, "after the move and resize")

        # Second run: the same place and size; then the user maximises it.
        app, window = start("app-second")
        restored = wm.wait_for_placement(
            window,
            same_place(moved),
            PLACEMENT_TIMEOUT,
            f"the window to reopen with {moved}",
        )
        print(f"second run reopened with {restored}", flush=True)
        check(
            not wm.is_maximised(window),
            f"the second run opened maximised: {sorted(wm.states(window))}",
        )
        wm.request_maximised(window, True)
        maximised = wm.wait_for_placement(
            window,
            fills_screen(wm, window),
            PLACEMENT_TIMEOUT,
            "the window to fill the screen maximised",
        )
        print(f"maximised to {maximised}", flush=True)
        close(app, window, "after closing it maximised")
        check_saved(settings_path, "zoomed", moved, "after closing maximised")

        # Third run: maximised at once, over the last normal placement.
        app, window = start("app-third")
        reopened = wm.wait_for_placement(
            window, fills_screen(wm, window), PLACEMENT_TIMEOUT, "the window to reopen maximised"
        )
        print(f"third run reopened maximised with {reopened}", flush=True)
        wm.request_maximised(window, False)
        normal_again = wm.wait_for_placement(
            window,
            lambda placement: not wm.is_maximised(window) and same_place(moved)(placement),
            PLACEMENT_TIMEOUT,
            f"the un-maximised window to return to {moved}",
        )
        print(f"un-maximised to {normal_again}", flush=True)
        close(app, window, "after the third run")
        check_saved(settings_path, "normal", moved, "after un-maximising")
    finally:
        wm.close()


def main():
    arguments = parse_arguments()
    return run("window-placement", lambda session: placement_round_trip(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
