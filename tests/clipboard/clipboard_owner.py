#!/usr/bin/python3
"""Another X client that owns the CLIPBOARD, for the clipboard's tests and benchmark.

Reads commands from stdin, one a line, and answers each with a line on stdout:
  own text WORDS…   take the CLIPBOARD and serve WORDS as UTF8_STRING (a large
                    text in INCR pieces, as real owners do); answers "owned T"
                    with the time it became the owner (time.time())
  own big N         the same with a text of N bytes (numbered lines)
  own silent        take the CLIPBOARD and never answer a request
  requests          answers "requests N": how many requests came since the
                    last "own"
  probe WIN MS      for MS milliseconds, asks window WIN (decimal id) for a
                    _NET_WM_PING every 10 ms, one at a time, and answers
                    "probe N LONGEST": how many answers came and the longest
                    wait for one in ms (a client answers pings on its UI
                    thread, so that wait is the longest the thread stood still)
  window CLASS      answers "window ID" for the first managed window whose
                    WM_CLASS holds CLASS, or "window 0"
  mapped WIN        answers "mapped 1" when window WIN is shown, else "mapped 0"
  quit
"""
import os
import select
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

CHUNK = 64 * 1024

d = display.Display()
root = d.screen().root
# Ping answers are sent to the root window (Qt sends them for StructureNotify).
root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
win = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent,
                         event_mask=X.PropertyChangeMask)
A = lambda name: d.intern_atom(name)
CLIPBOARD, TARGETS, UTF8, INCR = A("CLIPBOARD"), A("TARGETS"), A("UTF8_STRING"), A("INCR")
PROTOCOLS, PING = A("WM_PROTOCOLS"), A("_NET_WM_PING")
CLIENTS = A("_NET_CLIENT_LIST")
STAMP = A("CLIPBOARD_OWNER_STAMP")

mode = None
payload = b""
requests = 0
incr = {}  # (requestor id, property) -> (requestor, remaining bytes)
ping = None  # {"target", "serial", "sent", "end", "count", "longest"}
serial = 1


def server_time():
    """A real server time, from a change to our own window."""
    win.change_property(STAMP, Xatom.STRING, 8, b"")
    d.flush()
    while True:
        ev = d.next_event()
        if ev.type == X.PropertyNotify and ev.atom == STAMP:
            return ev.time
        handle(ev)


def notify(req, prop):
    ev = event.SelectionNotify(time=req.time, requestor=req.requestor, selection=req.selection,
                               target=req.target, property=prop)
    req.requestor.send_event(ev)


def answer(req):
    global requests
    requests += 1
    if mode == "silent":
        return
    prop = req.property or req.target
    if req.target == TARGETS:
        req.requestor.change_property(prop, Xatom.ATOM, 32, [TARGETS, UTF8])
        notify(req, prop)
    elif req.target == UTF8:
        if len(payload) > CHUNK:
            req.requestor.change_attributes(event_mask=X.PropertyChangeMask)
            req.requestor.change_property(prop, INCR, 32, [len(payload)])
            incr[(req.requestor.id, prop)] = (req.requestor, payload)
        else:
            req.requestor.change_property(prop, UTF8, 8, payload)
        notify(req, prop)
    else:
        notify(req, X.NONE)


def next_piece(ev):
    key = (ev.window.id, ev.atom)
    if key not in incr:
        return
    requestor, rest = incr[key]
    piece, rest = rest[:CHUNK], rest[CHUNK:]
    requestor.change_property(ev.atom, UTF8, 8, piece)
    if piece:
        incr[key] = (requestor, rest)
    else:
        del incr[key]


def send_ping():
    global serial
    serial += 1
    ping["serial"] = serial
    ping["sent"] = time.monotonic()
    target = d.create_resource_object("window", ping["target"])
    ev = event.ClientMessage(window=target, client_type=PROTOCOLS,
                             data=(32, [PING, serial, ping["target"], 0, 0]))
    target.send_event(ev, event_mask=0)
    d.flush()


def handle(ev):
    global ping
    if ev.type == X.SelectionRequest:
        answer(ev)
        d.flush()
    elif ev.type == X.PropertyNotify and ev.state == X.PropertyDelete:
        next_piece(ev)
        d.flush()
    elif ev.type == X.ClientMessage and ping and ev.client_type == PROTOCOLS:
        fmt, data = ev.data
        if data[0] == PING and data[1] == ping["serial"]:
            waited = (time.monotonic() - ping["sent"]) * 1000
            ping["count"] += 1
            ping["longest"] = max(ping["longest"], waited)
            ping["serial"] = None
            ping["next"] = time.monotonic() + 0.010


def find_window(name):
    clients = root.get_full_property(CLIENTS, Xatom.WINDOW)
    for wid in (clients.value if clients else []):
        w = d.create_resource_object("window", wid)
        try:
            cls = w.get_wm_class()
        except Exception:
            continue
        if cls and any(name in part for part in cls):
            return wid
    return 0


def command(line):
    global mode, payload, requests, ping
    words = line.split()
    if not words:
        return True
    if words[0] == "own":
        mode = words[1]
        if mode == "text":
            payload = " ".join(words[2:]).encode()
        elif mode == "big":
            size = int(words[2])
            lines, n = [], 0
            total = 0
            while total < size:
                row = b"%08d some copied line of a larger text\n" % n
                lines.append(row)
                total += len(row)
                n += 1
            payload = b"".join(lines)[:size]
            mode = "text"
        else:
            payload = b""
        requests = 0
        incr.clear()
        stamp = server_time()
        win.set_selection_owner(CLIPBOARD, stamp)
        d.sync()
        print("owned %.6f" % time.time(), flush=True)
    elif words[0] == "requests":
        print("requests %d" % requests, flush=True)
    elif words[0] == "probe":
        ping = {"target": int(words[1]), "end": time.monotonic() + int(words[2]) / 1000.0,
                "count": 0, "longest": 0.0, "serial": None, "next": time.monotonic()}
    elif words[0] == "window":
        print("window %d" % find_window(words[1]), flush=True)
    elif words[0] == "mapped":
        try:
            shown = d.create_resource_object("window", int(words[1])).get_attributes().map_state == X.IsViewable
        except Exception:
            shown = False
        print("mapped %d" % (1 if shown else 0), flush=True)
    elif words[0] == "quit":
        return False
    return True


running = True
pending = b""
while running:
    while d.pending_events():
        handle(d.next_event())
    now = time.monotonic()
    timeout = 1.0
    if ping:
        if ping["serial"] is not None:
            # Waiting for an answer: a ping that is never answered counts
            # until the probe ends.
            if now >= ping["end"]:
                ping["longest"] = max(ping["longest"], (now - ping["sent"]) * 1000)
        if now >= ping["end"]:
            print("probe %d %.1f" % (ping["count"], ping["longest"]), flush=True)
            ping = None
        elif ping["serial"] is None and now >= ping["next"]:
            send_ping()
        timeout = 0.002 if ping else 1.0
    ready, _, _ = select.select([d.fileno(), sys.stdin], [], [], timeout)
    if sys.stdin in ready:
        # Read unbuffered: lines that came together are all taken now.
        chunk = os.read(sys.stdin.fileno(), 4096)
        if not chunk:
            break
        pending += chunk
        while running and b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            running = command(line.decode())
