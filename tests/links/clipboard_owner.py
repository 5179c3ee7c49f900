"""Holds the X clipboard with the text given, as another program's copy does, and serves it to
whoever asks until another owner takes it.

    clipboard_owner.py TEXT

Prints "OWNER" once it holds the clipboard. Run on Debian's own interpreter, which has
python3-xlib.
"""

import sys

from Xlib import X, Xatom, display
from Xlib.protocol import event


def main():
    text = sys.argv[1].encode("utf-8")
    screen = display.Display()
    window = screen.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    clipboard = screen.intern_atom("CLIPBOARD")
    targets = screen.intern_atom("TARGETS")
    texts = [screen.intern_atom(name) for name in
             ("UTF8_STRING", "text/plain;charset=utf-8", "text/plain")] + [Xatom.STRING]
    window.set_selection_owner(clipboard, X.CurrentTime)
    screen.flush()
    if screen.get_selection_owner(clipboard) != window:
        return 1
    print("OWNER", flush=True)
    while True:
        request = screen.next_event()
        if request.type == X.SelectionClear:
            return 0
        if request.type != X.SelectionRequest:
            continue
        prop = request.property or request.target
        if request.target == targets:
            request.requestor.change_property(prop, Xatom.ATOM, 32, [targets] + texts)
        elif request.target in texts:
            request.requestor.change_property(prop, request.target, 8, text)
        else:
            prop = X.NONE
        request.requestor.send_event(event.SelectionNotify(
            time=request.time, requestor=request.requestor, selection=request.selection,
            target=request.target, property=prop))
        screen.flush()


if __name__ == "__main__":
    sys.exit(main())
