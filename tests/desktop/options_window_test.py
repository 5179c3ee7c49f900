"""The Options window in a real window under Openbox, in English and in Japanese, with the
keyboard alone: Alt+O opens it from the main window, a malformed proxy address typed in is
refused with the message in the window (a screenshot of each language is saved), and a good
one with a password is saved when Enter presses OK, its password apart from the address, in a
settings file that only its owner may read."""

import argparse
import json
import os
import stat
import sys

from accessibility_test import AtSpi, start_accessibility_bus
from desktop_session import ACCESSIBILITY_ON, check, require_python_module, run
from installed_user_session import Keys
from real_window_test import Window, screenshot, wait_until_true
from window_manager import start_openbox

APP_TIMEOUT = 90.0
TREE_TIMEOUT = 60.0
EXIT_TIMEOUT = 30.0

LANGUAGES = {
    "en": {
        "locale": "en_US.UTF-8",
        "title": "Options",
        "proxy": "Proxy",
        "malformed": (
            "The proxy address is not in a form the app can use. Enter it as http://host:port "
            "(https:// and socks5:// work too; a user name and password go before the host as "
            "user:password@)."
        ),
    },
    "ja": {
        "locale": "ja_JP.UTF-8",
        "title": "オプション",
        "proxy": "プロキシ",
        "malformed": (
            "プロキシのアドレスの形式が正しくありません。http://ホスト:ポート の形で入力してください"
            "（https:// と socks5:// も使えます。ユーザー名とパスワードは ユーザー:パスワード@ "
            "をホストの前に付けます）。"
        ),
    },
}
PASSWORD = "Secret-9"
ADDRESS = "http://tester:" + PASSWORD + "@127.0.0.1:3128"


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--output-dir", required=True, help="where the screenshots go")
    return parser.parse_args()


def one_language(arguments, session, display, bus_address, wm, atspi, code):
    texts = LANGUAGES[code]
    keys = Keys(display)
    executable = session.make_app_dir(arguments.executable, name=f"app-{code}")
    env = session.app_env(display, bus_address, texts["locale"], ACCESSIBILITY_ON)
    app = session.start_app(executable, env, label=f"app-{code}")
    main_window = wm.wait_for_managed_window(arguments.title, app, APP_TIMEOUT)
    window = Window(atspi, atspi.wait_for_application(app, APP_TIMEOUT))
    window.wait_for({atspi.pyatspi.ROLE_PUSH_BUTTON}, "Paste" if code == "en" else "貼り付け",
                    TREE_TIMEOUT)

    keys.key("alt+o")
    dialog = wm.wait_for_managed_window(texts["title"], app, APP_TIMEOUT)
    proxy = window.wait_for(atspi.text_roles, texts["proxy"], TREE_TIMEOUT)
    wait_until_true(lambda: window.is_focused(proxy), TREE_TIMEOUT, "the proxy field's focus",
                    window.describe_focus)
    keys.type_text("127.0.0.1:3128")
    keys.key("Return")
    window.wait_for({atspi.pyatspi.ROLE_LABEL}, texts["malformed"], TREE_TIMEOUT)
    os.makedirs(arguments.output_dir, exist_ok=True)
    screenshot(display, wm, dialog, os.path.join(arguments.output_dir, f"options-{code}.png"))

    keys.key("ctrl+a")
    keys.type_text(ADDRESS)
    keys.key("Return")
    wait_until_true(lambda: window.find(atspi.text_roles, texts["proxy"]) is None, TREE_TIMEOUT,
                    "the Options window to close", window.describe_focus)
    status = wm.close_through_manager(main_window, app, EXIT_TIMEOUT)
    check(status == 0, f"the {code} application exited with status {status}, not 0")

    settings_path = os.path.join(os.path.dirname(executable), "settings.json")
    with open(settings_path, encoding="utf-8") as source:
        settings = json.load(source)
    check(settings.get("proxy") == "http://tester@127.0.0.1:3128",
          f"the {code} run saved the proxy {settings.get('proxy')!r}")
    check(settings.get("proxy_password") == PASSWORD,
          f"the {code} run saved the password as {settings.get('proxy_password')!r}")
    mode = stat.S_IMODE(os.stat(settings_path).st_mode)
    check(mode == 0o600, f"the {code} run's settings file has mode {mode:o}, not 600")


def options_window(arguments, session):
    require_python_module("pyatspi", "python3-pyatspi")
    display = session.start_xvfb()
    bus_address = start_accessibility_bus(session, display)
    _, wm = start_openbox(session, display)
    atspi = AtSpi()
    try:
        for code in LANGUAGES:
            one_language(arguments, session, display, bus_address, wm, atspi, code)
    finally:
        wm.close()


def main():
    arguments = parse_arguments()
    return run("options-window", lambda session: options_window(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
