"""A system tray of the tests' own for an X display: it owns the tray selection, as a desktop's
panel does, takes in every icon that asks to dock, each in a 24x24 place of its own along the
top of the screen, and prints one line for each: "docked <icon window> at <x> <y>", the
place's centre."""

import sys

from Xlib import X
from Xlib import display as xdisplay
from Xlib.protocol import event as xevent

SYSTEM_TRAY_REQUEST_DOCK = 0
ICON_SIZE = 24
SPACING = 40


def main():
    display = xdisplay.Display(sys.argv[1])
    screen = display.screen()
    root = screen.root
    selection = display.intern_atom("_NET_SYSTEM_TRAY_S0")
    opcode = display.intern_atom("_NET_SYSTEM_TRAY_OPCODE")
    manager = root.create_window(0, 0, 1, 1, 0, screen.root_depth)
    manager.set_selection_owner(selection, X.CurrentTime)
    display.sync()
    if display.get_selection_owner(selection) != manager:
        print("another tray owns the selection", flush=True)
        return 1
    # Clients that started before the tray learn of it from this announcement.
    announcement = xevent.ClientMessage(
        window=root,
        client_type=display.intern_atom("MANAGER"),
        data=(32, [X.CurrentTime, selection, manager.id, 0, 0]),
    )
    root.send_event(announcement, event_mask=X.StructureNotifyMask)
    display.sync()
    print("ready", flush=True)
    docked = 0
    while True:
        event = display.next_event()
        if event.type != X.ClientMessage or event.client_type != opcode:
            continue
        words = event.data[1]
        if words[1] != SYSTEM_TRAY_REQUEST_DOCK:
            continue
        x = 10 + SPACING * docked
        docked += 1
        # Outside the window manager's care, as a panel's own windows are: it neither frames
        # nor focuses them.
        place = root.create_window(
            x, 10, ICON_SIZE, ICON_SIZE, 0, screen.root_depth,
            background_pixel=screen.white_pixel, override_redirect=True,
        )
        place.map()
        icon = display.create_resource_object("window", words[2])
        icon.reparent(place, 0, 0)
        icon.configure(width=ICON_SIZE, height=ICON_SIZE)
        icon.map()
        display.sync()
        print(f"docked 0x{words[2]:x} at {x + ICON_SIZE // 2} {10 + ICON_SIZE // 2}", flush=True)


if __name__ == "__main__":
    sys.exit(main())
