#!/usr/bin/python3
"""A plain X client for the capture tests: one window of a single colour.

usage: helper_window.py TITLE RRGGBB X Y WIDTH HEIGHT [bare]
With "bare" the window is override-redirect: no window manager frames or
moves it, so its pixels start exactly at X, Y of the X screen.
Prints "ready" once the window is mapped, and exits when stdin closes.
"""
import os
import sys

from Xlib import X, Xatom, display

title, colour = sys.argv[1], int(sys.argv[2], 16)
x, y, width, height = (int(v) for v in sys.argv[3:7])
bare = sys.argv[7:8] == ["bare"]

d = display.Display()
screen = d.screen()
pixel = screen.default_colormap.alloc_color(
    ((colour >> 16) & 0xFF) * 257, ((colour >> 8) & 0xFF) * 257, (colour & 0xFF) * 257).pixel
window = screen.root.create_window(x, y, width, height, 0, screen.root_depth,
                                   background_pixel=pixel, override_redirect=bare,
                                   event_mask=X.ExposureMask | X.StructureNotifyMask)
window.set_wm_name(title)
window.change_property(d.intern_atom("_NET_WM_NAME"), d.intern_atom("UTF8_STRING"), 8, title.encode())
window.change_property(d.intern_atom("_NET_WM_PID"), Xatom.CARDINAL, 32, [os.getpid()])
window.set_wm_normal_hints(flags=1 | 2, x=x, y=y)  # user position and size
window.map()
while True:
    if d.next_event().type == X.MapNotify:
        break
d.sync()
print("ready", flush=True)
sys.stdin.read()
