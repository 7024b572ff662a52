#!/usr/bin/python3
"""A stand-in drag source for the shelf's tests and benchmark.

Reads commands from stdin, one a line, and answers each with a line on stdout:
  own files N     take XdndSelection and serve N file URLs as text/uri-list
  own text        take XdndSelection and serve text/plain only
  own silent      take XdndSelection and never answer a request
  release         press and release the left mouse button (XTest), away from
                  the screen's top
  quit
File URLs name existing files under the folder given as the first argument.
A large answer is sent in INCR pieces, as real drag sources do.
"""
import os
import select
import sys
import time

from Xlib import X, Xatom, display
from Xlib.ext import xtest
from Xlib.protocol import event

CHUNK = 64 * 1024

d = display.Display()
root = d.screen().root
win = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOnly, X.CopyFromParent,
                         event_mask=X.PropertyChangeMask)
A = lambda name: d.intern_atom(name)
XDND, URI, TEXT, TARGETS, INCR = A("XdndSelection"), A("text/uri-list"), A("text/plain"), A("TARGETS"), A("INCR")
folder = sys.argv[1] if len(sys.argv) > 1 else "/tmp"

mode = None
payload = b""
incr = {}  # (requestor id, property) -> remaining bytes


def files_payload(n):
    os.makedirs(folder, exist_ok=True)
    lines = []
    for i in range(n):
        path = os.path.join(folder, "file %05d.txt" % i)
        if not os.path.exists(path):
            open(path, "w").close()
        lines.append("file://" + path.replace("%", "%25").replace(" ", "%20"))
    return ("\r\n".join(lines) + "\r\n").encode()


def notify(req, prop):
    ev = event.SelectionNotify(time=req.time, requestor=req.requestor, selection=req.selection,
                               target=req.target, property=prop)
    req.requestor.send_event(ev)


def answer(req):
    if mode == "silent":
        return
    prop = req.property or req.target
    if req.target == TARGETS:
        targets = [TARGETS, URI] if mode == "files" else [TARGETS, TEXT]
        req.requestor.change_property(prop, Xatom.ATOM, 32, targets)
        notify(req, prop)
    elif req.target == URI and mode == "files":
        if len(payload) > CHUNK:
            req.requestor.change_attributes(event_mask=X.PropertyChangeMask)
            req.requestor.change_property(prop, INCR, 32, [len(payload)])
            incr[(req.requestor.id, prop)] = (req.requestor, payload)
        else:
            req.requestor.change_property(prop, URI, 8, payload)
        notify(req, prop)
    elif req.target == TEXT and mode == "text":
        req.requestor.change_property(prop, TEXT, 8, b"just some text")
        notify(req, prop)
    else:
        notify(req, X.NONE)


def next_piece(ev):
    key = (ev.window.id, ev.atom)
    if key not in incr:
        return
    requestor, rest = incr[key]
    piece, rest = rest[:CHUNK], rest[CHUNK:]
    requestor.change_property(ev.atom, URI, 8, piece)
    if piece:
        incr[key] = (requestor, rest)
    else:
        del incr[key]


def command(line):
    global mode, payload
    words = line.split()
    if not words:
        return True
    if words[0] == "own":
        mode = words[1]
        payload = files_payload(int(words[2]) if len(words) > 2 else 1) if mode == "files" else b""
        win.set_selection_owner(XDND, X.CurrentTime)
        d.sync()
        print("owned %.6f" % time.time(), flush=True)
    elif words[0] == "release":
        xtest.fake_input(d, X.MotionNotify, x=5, y=d.screen().height_in_pixels - 5)
        xtest.fake_input(d, X.ButtonPress, 1)
        xtest.fake_input(d, X.ButtonRelease, 1)
        d.sync()
        print("released", flush=True)
    elif words[0] == "quit":
        return False
    return True


running = True
while running:
    while d.pending_events():
        ev = d.next_event()
        if ev.type == X.SelectionRequest:
            answer(ev)
            d.flush()
        elif ev.type == X.PropertyNotify and ev.state == X.PropertyDelete:
            next_piece(ev)
            d.flush()
    ready, _, _ = select.select([d.fileno(), sys.stdin], [], [], 1.0)
    if sys.stdin in ready:
        line = sys.stdin.readline()
        if not line:
            break
        running = command(line)
