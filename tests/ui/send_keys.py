#!/usr/bin/python3
"""Types keys into one window by sending it key events (XSendEvent), for an
X server without XTEST, where no input can be synthesised.

usage: send_keys.py WINDOW-ID KEYSYM ...   (e.g. Tab, space, Return)
"""
import sys

from Xlib import X, XK, display, protocol

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1]))
root = d.screen().root
for name in sys.argv[2:]:
    code = d.keysym_to_keycode(XK.string_to_keysym(name))
    for kind in (protocol.event.KeyPress, protocol.event.KeyRelease):
        event = kind(time=X.CurrentTime, root=root, window=window, same_screen=1, child=X.NONE,
                     root_x=0, root_y=0, event_x=0, event_y=0, state=0, detail=code)
        window.send_event(event, propagate=True)
# The server delivers them in order; the program handles each in turn.
d.sync()
