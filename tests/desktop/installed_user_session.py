"""One ordinary user's two runs of the installed application, run as that user by
installed_package_test.py: the first run starts with the defaults, changes the destination
and the language and is closed through the window manager; the second run must come back
with both. Xvfb, the buses, Openbox and the application all run as this user; the calling
test checks the files afterwards.
"""

import argparse
import os
import sys
import time

from accessibility_test import AtSpi, start_accessibility_bus
from desktop_session import ACCESSIBILITY_ON, check, require_python_module, run
from real_window_test import Input, Window, screenshot, wait_until_true
from window_manager import start_openbox

APP_TIMEOUT = 90.0
TREE_TIMEOUT = 60.0
EXIT_TIMEOUT = 30.0
# The language box lies a few controls after the Save to field in the Tab order.
MAX_TABS = 10

# The notice after the change speaks the language just chosen.
LANGUAGE_SAVED = "言語設定を保存しました。再起動すると反映されます。"
# The destination field's name in each language.
SAVE_TO = {"en": "Save to", "ja": "保存先"}


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--destination", required=True, help="the folder this user picks")
    parser.add_argument("--output-dir", required=True, help="where the screenshots go")
    return parser.parse_args()


class Keys(Input):
    def key(self, *names):
        self._run("key", "--delay", "100", *names)


def two_runs(arguments, session):
    require_python_module("pyatspi", "python3-pyatspi")
    display = session.start_xvfb()
    bus_address = start_accessibility_bus(session, display)
    _, wm = start_openbox(session, display)
    atspi = AtSpi()
    keys = Keys(display)
    text_roles = atspi.text_roles
    env = session.app_env(
        display,
        bus_address,
        "en_US.UTF-8",
        ACCESSIBILITY_ON,
    )
    # The user's folders are the standard ones under HOME, whatever the caller had set.
    for name in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        env.pop(name, None)

    def start(label):
        app = session.start_app(arguments.executable, env, label=label)
        x_window = wm.wait_for_managed_window(arguments.title, app, APP_TIMEOUT)
        return app, x_window, Window(atspi, atspi.wait_for_application(app, APP_TIMEOUT))

    def close(app, x_window, when):
        status = wm.close_through_manager(x_window, app, EXIT_TIMEOUT)
        check(status == 0, f"the application exited with status {status} {when}, not 0")

    try:
        app, x_window, window = start("app-first")
        save_to = window.wait_for(text_roles, SAVE_TO["en"], TREE_TIMEOUT)
        # Another user's settings must not show through: this user starts from the defaults.
        default = os.path.join(os.path.expanduser("~"), "Downloads")
        check(
            window.text(save_to) == default,
            f"the first run's Save to field holds {window.text(save_to)!r}, not {default!r}",
        )
        keys.click(window.centre(save_to))
        wait_until_true(
            lambda: window.is_focused(save_to) and wm.has_input_focus(x_window),
            TREE_TIMEOUT,
            "the click to give the Save to field the keyboard focus",
            lambda: f"the field's states: {save_to.getState().getStates()}",
        )
        keys.key("ctrl+a", "BackSpace")
        keys.type_text(arguments.destination)
        wait_until_true(
            lambda: window.text(save_to) == arguments.destination,
            TREE_TIMEOUT,
            f"the Save to field to hold {arguments.destination!r}",
            lambda: f"it holds {window.text(save_to)!r}",
        )

        # Qt names a combo box after its current item: the language box shows "en", the
        # cookie box "Firefox".
        combo_roles = {atspi.pyatspi.ROLE_COMBO_BOX}
        language = window.wait_for(combo_roles, "en", TREE_TIMEOUT)
        # Tab from the Save to field to the language box, then Down to its next entry, "jp":
        # no drop-down list whose opening a key press could outrun.
        for _ in range(MAX_TABS):
            if window.is_focused(language):
                break
            keys.key("Tab")
            time.sleep(0.3)
        check(window.is_focused(language), f"{MAX_TABS} Tabs did not reach the language box")
        keys.key("Down")
        label_roles = {atspi.pyatspi.ROLE_LABEL}
        window.wait_for(label_roles, LANGUAGE_SAVED, TREE_TIMEOUT)
        ok = window.wait_for({atspi.pyatspi.ROLE_PUSH_BUTTON}, "OK", TREE_TIMEOUT)
        keys.click(window.centre(ok))
        wait_until_true(
            lambda: window.find(label_roles, LANGUAGE_SAVED) is None,
            TREE_TIMEOUT,
            "the notice about the language to close",
            lambda: "it is still shown",
        )
        close(app, x_window, "after the first run")

        # The second run is built in Japanese and saves into the chosen folder.
        app, x_window, window = start("app-second")
        save_to = window.wait_for(text_roles, SAVE_TO["ja"], TREE_TIMEOUT)
        window.wait_for(combo_roles, "jp", TREE_TIMEOUT)
        check(
            window.text(save_to) == arguments.destination,
            f"the second run's destination is {window.text(save_to)!r}, not "
            f"{arguments.destination!r}",
        )
        os.makedirs(arguments.output_dir, exist_ok=True)
        screenshot(
            display, wm, x_window, os.path.join(arguments.output_dir, "installed-second-run.png")
        )
        close(app, x_window, "after the second run")
    finally:
        wm.close()


def main():
    arguments = parse_arguments()
    return run("installed-user", lambda session: two_runs(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
