#!/usr/bin/python3
"""An X client with windows of chosen kinds, all owned by this one process.

usage: helper_clients.py CLASS:TYPE[:skip] ...
TYPE is normal, dock, dialog or none (no _NET_WM_WINDOW_TYPE at all); "skip"
marks the window SKIP_TASKBAR. Windows are created and mapped in the given
order. Prints "ready PID" once all are mapped, and exits when stdin closes.
"""
import os
import sys

from Xlib import X, Xatom, display

d = display.Display()
screen = d.screen()
root = screen.root
atom = d.intern_atom
windows = []
for n, entry in enumerate(sys.argv[1:]):
    parts = entry.split(":")
    cls, kind = parts[0], parts[1]
    skip = len(parts) > 2 and parts[2] == "skip"
    w = root.create_window(40 + 30 * n, 60 + 30 * n, 200, 120, 0, screen.root_depth,
                           background_pixel=screen.white_pixel, event_mask=X.StructureNotifyMask)
    w.set_wm_name(cls)
    w.set_wm_class(cls.lower(), cls)
    w.change_property(atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, cls.encode())
    w.change_property(atom("_NET_WM_PID"), Xatom.CARDINAL, 32, [os.getpid()])
    if kind != "none":
        w.change_property(atom("_NET_WM_WINDOW_TYPE"), Xatom.ATOM, 32,
                          [atom("_NET_WM_WINDOW_TYPE_" + kind.upper())])
    if skip:
        w.change_property(atom("_NET_WM_STATE"), Xatom.ATOM, 32, [atom("_NET_WM_STATE_SKIP_TASKBAR")])
    w.map()
    windows.append(w)
mapped = 0
while mapped < len(windows):
    if d.next_event().type == X.MapNotify:
        mapped += 1
d.sync()
print("ready %d" % os.getpid(), flush=True)
sys.stdin.read()
