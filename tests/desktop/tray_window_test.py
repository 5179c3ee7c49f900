"""The tray under a real X server with a tray of the tests' own: with "Keep running in the
tray when the window is closed" chosen, the window's close hides it and the tray icon appears;
a click on the icon brings the window back and the icon goes; closed again, the icon's menu
quits the app, which ends with status 0. --tray xembed docks the icon in an X tray
(tray_host.py), as older panels have it; --tray sni gives it to a StatusNotifierWatcher on the
session bus (sni_host.py), as KDE's and GNOME's panels have it, and clicks it over D-Bus."""

import argparse
import json
import os
import subprocess
import sys
import time

import dbus
import dbus.bus
from desktop_session import CheckFailed, check, require_program, run, wait_until
from x_window import XClient
from Xlib import X
from Xlib import error as xerror

WINDOW_TIMEOUT = 90.0
STEP_TIMEOUT = 30.0
POLL = 0.1


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--icon", required=True, help="the icon to place in assets/")
    parser.add_argument("--tray", choices=("xembed", "sni"), default="xembed")
    return parser.parse_args()


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as file:
        json.dump(value, file)


def docked_icons(session, host):
    """The icons' windows and the centres of their places, in the order they docked."""
    places = []
    for line in session.log_text(host).splitlines():
        words = line.split()
        if len(words) == 5 and words[0] == "docked":
            places.append((int(words[1], 16), int(words[3]), int(words[4])))
    return places


def viewable(window):
    try:
        return window.get_attributes().map_state == X.IsViewable
    except xerror.XError:
        return False


def app_popup(x, pid, title):
    """A mapped top-level window of the app other than its main window: the icon's menu."""
    for window in x.root.query_tree().children:
        try:
            if viewable(window) and x.pid(window) == pid and x.title(window) != title:
                return window
        except xerror.XError:
            continue
    return None


def prepared_app(arguments, session):
    icon = arguments.icon if os.path.isfile(arguments.icon) else None
    executable = session.make_app_dir(arguments.executable, icon)
    folder = os.path.dirname(executable)
    write_json(os.path.join(folder, "settings.json"), {"keep_in_tray": True})
    write_json(os.path.join(folder, "app_config.json"), {"auto_check_updates": False})
    return executable


def tray(arguments, session):
    require_program("xdotool", "xdotool")
    executable = prepared_app(arguments, session)
    display = session.start_xvfb()
    bus_address = session.start_session_bus()
    host = session.start("tray-host", [sys.executable, "-B", os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "tray_host.py"), display])
    wait_until(lambda: "ready" in session.log_text(host), STEP_TIMEOUT, POLL, "the tray's start")
    x = XClient(display)
    env = session.app_env(display, bus_address, "en_US.UTF-8")

    def click_until(place, button, done, what):
        """Clicks the icon until `done`: an icon that has just docked may not take the first
        click, as the app answers the tray's embedding only after it."""
        icon_window, centre_x, centre_y = place
        wait_until(lambda: viewable(x.window(icon_window)), STEP_TIMEOUT, POLL, "the icon shown")
        deadline = time.monotonic() + STEP_TIMEOUT
        while True:
            subprocess.run(
                ["xdotool", "mousemove", "--sync", str(centre_x), str(centre_y), "click", button],
                env=env, check=True, timeout=STEP_TIMEOUT,
            )
            try:
                return wait_until(done, 2.0, POLL, what)
            except CheckFailed:
                if time.monotonic() >= deadline:
                    raise

    try:
        app = session.start_app(executable, env)
        window = x.wait_for_mapped_window(arguments.title, app, WINDOW_TIMEOUT)
        check(docked_icons(session, host) == [], "the tray icon showed while nothing ran")

        x.send_close_request(window)
        wait_until(lambda: not viewable(window) and docked_icons(session, host),
                   STEP_TIMEOUT, POLL, "the window hidden and the icon in the tray")
        time.sleep(0.5)
        check(app.poll() is None, f"the app ended with status {app.poll()} on the close")
        print("the close hid the window; the icon docked in the tray", flush=True)

        click_until(docked_icons(session, host)[0], "1", lambda: viewable(window),
                    "the window shown again")
        print("a click on the icon showed the window again", flush=True)

        x.send_close_request(window)
        wait_until(lambda: not viewable(window) and len(docked_icons(session, host)) == 2,
                   STEP_TIMEOUT, POLL, "the window hidden again and the icon back in the tray")
        click_until(docked_icons(session, host)[1], "3",
                    lambda: app_popup(x, app.pid, arguments.title), "the icon's menu")
        subprocess.run(["xdotool", "key", "q"], env=env, check=True, timeout=STEP_TIMEOUT)
        status = app.wait(timeout=STEP_TIMEOUT)
        check(status == 0, f"the app ended with status {status} after Quit, not 0")
        print("Quit in the icon's menu ended the app with status 0", flush=True)
    finally:
        x.close()


def items(session, host, word):
    return [line.split()[1] for line in session.log_text(host).splitlines()
            if line.startswith(word + " ")]


def menu_items(bus, item):
    """The labels and ids of the item's menu, as com.canonical.dbusmenu lays it out."""
    menu_path = item.Get("org.kde.StatusNotifierItem", "Menu",
                         dbus_interface=dbus.PROPERTIES_IFACE)
    menu = dbus.Interface(bus.get_object(item.bus_name, menu_path), "com.canonical.dbusmenu")
    _, layout = menu.GetLayout(0, -1, dbus.Array([], signature="s"))
    labels = {}
    for child in layout[2]:
        child_id, properties, _ = child
        if "label" in properties:
            # dbusmenu marks a mnemonic with "_".
            labels[str(properties["label"]).replace("_", "")] = int(child_id)
    return menu, labels


def tray_sni(arguments, session):
    executable = prepared_app(arguments, session)
    display = session.start_xvfb()
    bus_address = session.start_session_bus()
    host_env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus_address)
    host = session.start("sni-host", [sys.executable, "-B", os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "sni_host.py")], env=host_env)
    wait_until(lambda: "ready" in session.log_text(host), STEP_TIMEOUT, POLL, "the watcher's start")
    bus = dbus.bus.BusConnection(bus_address)
    x = XClient(display)
    env = session.app_env(display, bus_address, "en_US.UTF-8")
    try:
        app = session.start_app(executable, env)
        window = x.wait_for_mapped_window(arguments.title, app, WINDOW_TIMEOUT)
        check(items(session, host, "registered") == [], "the tray icon showed while nothing ran")

        x.send_close_request(window)
        wait_until(lambda: not viewable(window) and items(session, host, "registered"),
                   STEP_TIMEOUT, POLL, "the window hidden and the icon registered")
        time.sleep(0.5)
        check(app.poll() is None, f"the app ended with status {app.poll()} on the close")
        name = items(session, host, "registered")[0]
        item = bus.get_object(name, "/StatusNotifierItem")
        properties = item.GetAll("org.kde.StatusNotifierItem",
                                 dbus_interface=dbus.PROPERTIES_IFACE)
        tooltip_title = str(properties["ToolTip"][2])
        check(tooltip_title.startswith("Tavrin Video Downloader"),
              f"the icon's tooltip is {tooltip_title!r}")
        check(properties["IconPixmap"] or properties["IconName"], "the icon has no picture")
        print(f"the close hid the window; the icon {name} is registered, its tooltip "
              f"{tooltip_title!r}", flush=True)

        item.Activate(dbus.Int32(0), dbus.Int32(0), dbus_interface="org.kde.StatusNotifierItem")
        wait_until(lambda: viewable(window) and items(session, host, "gone"),
                   STEP_TIMEOUT, POLL, "the window shown again and the icon gone")
        print("Activate showed the window again; the icon left the bus", flush=True)

        x.send_close_request(window)
        wait_until(lambda: not viewable(window) and len(items(session, host, "registered")) == 2,
                   STEP_TIMEOUT, POLL, "the window hidden again and the icon back")
        name = items(session, host, "registered")[1]
        menu, labels = menu_items(bus, bus.get_object(name, "/StatusNotifierItem"))
        check(list(labels) == ["Show Window", "Stop All", "Quit"],
              f"the icon's menu holds {list(labels)}")
        menu.Event(dbus.Int32(labels["Quit"]), "clicked", dbus.Int32(0, variant_level=1),
                   dbus.UInt32(0))
        status = app.wait(timeout=STEP_TIMEOUT)
        check(status == 0, f"the app ended with status {status} after Quit, not 0")
        print("Quit in the icon's menu ended the app with status 0", flush=True)
    finally:
        bus.close()
        x.close()


def main():
    arguments = parse_arguments()
    if arguments.tray == "sni":
        return run("tray-sni", lambda session: tray_sni(arguments, session))
    return run("tray-window", lambda session: tray(arguments, session))


if __name__ == "__main__":
    sys.exit(main())
