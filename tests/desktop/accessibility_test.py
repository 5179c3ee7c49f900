"""Reads the real window through the AT-SPI accessibility tree, as a screen reader
does, in English and in Japanese, on a private D-Bus session under Xvfb."""

import argparse
import os
import sys
import time

from desktop_session import (
    ACCESSIBILITY_ON,
    CheckFailed,
    check,
    require_python_module,
    run,
    wait_until,
)
from x_window import XClient

BUS_TIMEOUT = 60.0
APP_TIMEOUT = 90.0
TREE_TIMEOUT = 60.0
EXIT_TIMEOUT = 30.0
AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# The tree is walked no deeper than this; the window's controls sit at depth 3.
MAX_DEPTH = 8

FORMATS = "Available Video Formats (select one to download)"


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    return parser.parse_args()


class Node:
    """What a screen reader learns about one accessible object."""

    def __init__(self, role, name, states, labels, description):
        self.role = role
        self.name = name
        self.states = states
        self.labels = labels
        self.description = description

    def __repr__(self):
        return self.description


class AtSpi:
    """The AT-SPI registry, reached through the session bus of this process."""

    def __init__(self):
        import pyatspi
        from gi.repository import GLib

        self.pyatspi = pyatspi
        self.errors = (GLib.Error, RuntimeError, AttributeError)
        self.text_roles = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}
        self.list_roles = {
            pyatspi.ROLE_LIST,
            pyatspi.ROLE_LIST_BOX,
            pyatspi.ROLE_TREE,
            pyatspi.ROLE_TREE_TABLE,
            pyatspi.ROLE_TABLE,
        }

    def find_application(self, pid):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            try:
                application = desktop.getChildAtIndex(index)
                if application is not None and application.get_process_id() == pid:
                    return application
            except self.errors:
                continue  # an application that left the bus meanwhile
        return None

    def wait_for_application(self, process, timeout):
        deadline = time.monotonic() + timeout
        while True:
            application = self.find_application(process.pid)
            if application is not None:
                return application
            status = process.poll()
            if status is not None:
                raise CheckFailed(f"the application ended with status {status} before it "
                                  "appeared on the accessibility bus")
            if time.monotonic() >= deadline:
                raise CheckFailed(
                    f"the application (pid {process.pid}) did not appear on the accessibility "
                    f"bus within {timeout:.0f} s, although QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"
                )
            time.sleep(0.5)

    def _labels(self, accessible):
        labels = []
        for relation in accessible.getRelationSet():
            if relation.getRelationType() != self.pyatspi.RELATION_LABELLED_BY:
                continue
            for index in range(relation.getNTargets()):
                labels.append(relation.getTarget(index).name)
        return labels

    def nodes(self, application):
        """Every object of the application's tree, read afresh."""
        found = []
        pending = [(application, 0)]
        while pending:
            accessible, depth = pending.pop()
            try:
                states = set(accessible.getState().getStates())
                labels = self._labels(accessible)
                state_names = sorted(self.pyatspi.stateToString(state) for state in states)
                description = (
                    f"{accessible.getRoleName()} {accessible.name!r}"
                    f" labelled by {labels} [{', '.join(state_names)}]"
                )
                found.append(
                    Node(accessible.getRole(), accessible.name, states, labels, description)
                )
                if depth < MAX_DEPTH:
                    for index in range(accessible.childCount):
                        child = accessible.getChildAtIndex(index)
                        if child is not None:
                            pending.append((child, depth + 1))
            except self.errors:
                continue  # an object that went away while it was read
        return found


class Expectations:
    """Checks one reading of the tree; collects every problem rather than the first."""

    def __init__(self, atspi, nodes):
        self.atspi = atspi
        self.pyatspi = atspi.pyatspi
        self.nodes = nodes
        self.problems = []

    def _find(self, roles, name, what):
        matches = [node for node in self.nodes if node.role in roles and node.name == name]
        if not matches:
            self.problems.append(f"no {what} named {name!r}")
            return None
        if len(matches) > 1:
            self.problems.append(f"{len(matches)} objects are the {what} named {name!r}")
        return matches[0]

    def text_field(self, name):
        node = self._find(self.atspi.text_roles, name, "text field")
        if node is not None and self.pyatspi.STATE_EDITABLE not in node.states:
            self.problems.append(f"the text field {name!r} is not editable")

    def text_panel(self, name):
        node = self._find(self.atspi.text_roles, name, "text panel")
        if node is not None and self.pyatspi.STATE_MULTI_LINE not in node.states:
            self.problems.append(f"the text panel {name!r} is not multi-line")

    def list_view(self, name):
        self._find(self.atspi.list_roles, name, "list, tree or table")

    def combo_box(self, name):
        # Qt on Linux gives a combo box its current item as AT-SPI name and hands
        # its purpose to screen readers through the labelled-by relation instead.
        combos = [node for node in self.nodes if node.role == self.pyatspi.ROLE_COMBO_BOX]
        matches = [node for node in combos if name == node.name or name in node.labels]
        if len(matches) != 1:
            self.problems.append(
                f"{len(matches)} combo boxes are named or labelled {name!r}, not 1; "
                f"combo boxes: {combos}"
            )
            return
        how = "named" if matches[0].name == name else "labelled by its label"
        print(f"combo box {name!r} found, {how} (AT-SPI name {matches[0].name!r})", flush=True)

    def button(self, name, sensitive):
        node = self._find({self.pyatspi.ROLE_PUSH_BUTTON}, name, "push button")
        if node is None:
            return
        for state, state_name in (
            (self.pyatspi.STATE_ENABLED, "enabled"),
            (self.pyatspi.STATE_SENSITIVE, "sensitive"),
        ):
            if (state in node.states) != sensitive:
                self.problems.append(
                    f"the button {name!r} is {'not ' if sensitive else ''}{state_name}"
                )


def expect_english(expect):
    expect.text_field("Video URL")
    expect.text_field("Save to")
    expect.combo_box("YouTube Cookies")
    expect.combo_box("Language")
    expect.list_view(FORMATS)
    expect.text_panel("Log")
    # Paste shows that the states read here tell an available button from one
    # that is not, so that the two checks after it can fail.
    expect.button("Paste", sensitive=True)
    expect.button("Add links from a file…", sensitive=True)
    expect.button("Analyze Again", sensitive=True)
    expect.button("Download", sensitive=False)
    expect.button("Cancel", sensitive=False)


def expect_japanese(expect):
    expect.text_field("動画URL")
    expect.text_field("保存先")


def wait_for_expectations(atspi, application, expectations, timeout):
    """Reads the tree until it meets `expectations`; a tree still being built gets time."""
    deadline = time.monotonic() + timeout
    while True:
        nodes = atspi.nodes(application)
        expect = Expectations(atspi, nodes)
        expectations(expect)
        if not expect.problems:
            return len(nodes)
        if time.monotonic() >= deadline:
            listing = "\n  ".join(repr(node) for node in nodes)
            print(f"accessible objects read last:\n  {listing}", flush=True)
            raise CheckFailed("; ".join(expect.problems))
        time.sleep(1.0)


def start_accessibility_bus(session, display):
    """Starts a private session bus and the AT-SPI bus on it; sets this process up to use them."""
    check(
        os.access(AT_SPI_BUS_LAUNCHER, os.X_OK),
        f"{AT_SPI_BUS_LAUNCHER} is missing: install the Debian package at-spi2-core",
    )
    address = session.start_session_bus()
    # The AT-SPI client library of this process finds both buses from these.
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    os.environ["DISPLAY"] = display
    os.environ["XDG_RUNTIME_DIR"] = session.runtime_dir()
    os.environ.pop("AT_SPI_BUS_ADDRESS", None)
    env = dict(os.environ)
    session.start("at-spi-bus-launcher", [AT_SPI_BUS_LAUNCHER, "--launch-immediately"], env)

    from gi.repository import Gio, GLib

    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)

    def accessibility_bus_address():
        try:
            reply = connection.call_sync(
                "org.a11y.Bus",
                "/org/a11y/bus",
                "org.a11y.Bus",
                "GetAddress",
                None,
                GLib.VariantType("(s)"),
                Gio.DBusCallFlags.NO_AUTO_START,
                2000,
                None,
            )
        except GLib.Error:
            return None
        return reply.unpack()[0]

    a11y_address = wait_until(
        accessibility_bus_address, BUS_TIMEOUT, 0.2, "org.a11y.Bus on the session bus"
    )
    print(f"AT-SPI bus at {a11y_address}", flush=True)
    return address


def accessibility(arguments, session):
    require_python_module("pyatspi", "python3-pyatspi")
    require_python_module("gi", "python3-gi")
    display = session.start_xvfb()
    bus_address = start_accessibility_bus(session, display)
    atspi = AtSpi()
    x = XClient(display)
    try:
        for code, lang, expectations in (
            ("en", "en_US.UTF-8", expect_english),
            ("ja", "ja_JP.UTF-8", expect_japanese),
        ):
            executable = session.make_app_dir(arguments.executable, name=f"app-{code}")
            env = session.app_env(
                display,
                bus_address,
                lang,
                ACCESSIBILITY_ON,
            )
            app = session.start_app(executable, env, label=f"app-{code}")
            window = x.wait_for_mapped_window(arguments.title, app, APP_TIMEOUT)
            application = atspi.wait_for_application(app, APP_TIMEOUT)
            count = wait_for_expectations(atspi, application, expectations, TREE_TIMEOUT)
            print(f"{code}: all checks hold over {count} accessible objects", flush=True)

            status = x.close_and_wait(window, app, EXIT_TIMEOUT)
            check(status == 0, f"the {code} application exited with status {status}, not 0")
    finally:
        x.close()


def main():
    arguments = parse_arguments()
    return run("accessibility", lambda session: accessibility(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
