#!/usr/bin/python3
"""A plain X client that tells which keys reach it.

usage: key_window.py TITLE
Prints "ready" once its window is mapped, then "press KEYCODE STATE" for every
key press it receives; exits when stdin closes.
"""
import os
import select
import sys

from Xlib import X, display

title = sys.argv[1]
d = display.Display()
screen = d.screen()
window = screen.root.create_window(100, 100, 400, 300, 0, screen.root_depth, background_pixel=screen.white_pixel,
                                   event_mask=X.KeyPressMask | X.StructureNotifyMask | X.FocusChangeMask)
window.set_wm_name(title)
window.change_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"), 8, title.encode())
window.map()
d.sync()
ready = False
while True:
    while d.pending_events():
        event = d.next_event()
        if event.type == X.MapNotify and not ready:
            ready = True
            print("ready", flush=True)
        elif event.type == X.KeyPress:
            print("press %d %d" % (event.detail, event.state), flush=True)
    readable, _, _ = select.select([d.fileno(), sys.stdin], [], [], 1.0)
    if sys.stdin in readable and not os.read(sys.stdin.fileno(), 1024):
        break
