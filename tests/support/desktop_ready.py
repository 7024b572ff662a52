#!/usr/bin/python3
"""Waits until the private desktop of with-display.sh is ready for a test.

usage: desktop_ready.py wm|tray [SECONDS]
  wm    the window manager runs its event loop and has handled everything
        that reached it so far: it answers a window's request for its frame
        sizes, which it does only once started, and in turn
  tray  besides, a system tray owns its selection and its panel is one of
        the managed windows, with the work area the window manager gives the
        rest
Exits 0 once ready, 1 when SECONDS (default 20) pass first.

A window mapped while the window manager is still starting, or busy taking
in the tray, can be left unmanaged for good (never shown, never focused):
the tests start only after this.
"""
import select
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

what = sys.argv[1]
deadline = time.monotonic() + (float(sys.argv[2]) if len(sys.argv) > 2 else 20.0)

d = display.Display()
screen = d.screen()
root = screen.root
A = d.intern_atom
root.change_attributes(event_mask=X.StructureNotifyMask | X.PropertyChangeMask)
d.sync()


def next_event(until):
    """The next event, or None once `until` has passed."""
    while not d.pending_events():
        left = min(until, deadline) - time.monotonic()
        if left <= 0:
            return None
        select.select([d.fileno()], [], [], left)
    return d.next_event()


def wait_for(condition, until=None):
    """Handles events until condition() holds; False once `until` (or the
    deadline) has passed first."""
    until = deadline if until is None else until
    while not condition():
        if next_event(until) is None:
            return False
    return True


def answers_frame_extents(patience):
    """Whether the window manager answers a request for frame sizes within
    `patience` seconds."""
    probe = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
    extents = A("_NET_FRAME_EXTENTS")
    request = event.ClientMessage(window=probe, client_type=A("_NET_REQUEST_FRAME_EXTENTS"),
                                  data=(32, [0, 0, 0, 0, 0]))
    root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    d.flush()
    answered = wait_for(lambda: probe.get_full_property(extents, Xatom.CARDINAL) is not None,
                        time.monotonic() + patience)
    probe.destroy()
    d.sync()
    return answered


def window_manager_caught_up():
    # A request that reaches openbox while it is still starting goes
    # unanswered: it is asked again until it answers.
    while time.monotonic() < deadline:
        if answers_frame_extents(0.25):
            return True
    return False


def tray_panel_managed():
    if d.get_selection_owner(A("_NET_SYSTEM_TRAY_S%d" % d.get_default_screen())) == X.NONE:
        return False
    clients = root.get_full_property(A("_NET_CLIENT_LIST"), Xatom.WINDOW)
    for wid in (clients.value if clients else []):
        try:
            wm_class = d.create_resource_object("window", wid).get_wm_class()
        except Exception:
            continue
        if wm_class and "trayer" in wm_class:
            return True
    return False


# The window manager takes the root's substructure before it names itself.
if not wait_for(lambda: root.get_full_property(A("_NET_SUPPORTING_WM_CHECK"), Xatom.WINDOW) is not None):
    sys.exit(1)
if not window_manager_caught_up():
    sys.exit(1)
if what == "tray" and not (wait_for(tray_panel_managed) and window_manager_caught_up()):
    sys.exit(1)
sys.exit(0)
