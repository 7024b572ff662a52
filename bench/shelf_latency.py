#!/usr/bin/python3
"""Measures, against a running program: file drag start -> shelf on screen, and idle CPU."""
import os
import statistics
import subprocess
import sys
import time

from Xlib import X, display

source_script, folder, pid = sys.argv[1], sys.argv[2], int(sys.argv[3])
d = display.Display()
root = d.screen().root
root.change_attributes(event_mask=X.PropertyChangeMask)
CLIENTS = d.intern_atom("_NET_CLIENT_LIST")
NAME = d.intern_atom("_NET_WM_NAME")
UTF8 = d.intern_atom("UTF8_STRING")
TITLE = "Dosya Rafı"


def shelf_shown():
    prop = root.get_full_property(CLIENTS, X.AnyPropertyType)
    for wid in (prop.value if prop else []):
        w = d.create_resource_object("window", wid)
        try:
            name = w.get_full_property(NAME, UTF8)
        except Exception:
            continue
        if name and name.value.decode("utf-8", "replace") == TITLE:
            attrs = w.get_attributes()
            if attrs.map_state == X.IsViewable:
                return True
    return False


def wait_for(state, deadline):
    while time.time() < deadline:
        if shelf_shown() == state:
            return time.time()
        # Woken by the window manager's list changes; re-checked at least every 5 ms.
        if d.pending_events():
            d.next_event()
        else:
            time.sleep(0.005)
    return None


def cpu_seconds():
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


src = subprocess.Popen(["/usr/bin/python3", source_script, folder], stdin=subprocess.PIPE,
                       stdout=subprocess.PIPE, text=True)


def ask(cmd):
    src.stdin.write(cmd + "\n")
    src.stdin.flush()
    return src.stdout.readline().split()


# Let the program start: its drag watcher is up once a first drag shows the shelf.
time.sleep(2)
latencies = []
for i in range(11):
    t0 = float(ask("own files 3")[1])
    t1 = wait_for(True, time.time() + 5)
    if t1 is None:
        print("round %d: the shelf did not show" % i)
    elif i > 0:  # the first round also builds the panel
        latencies.append((t1 - t0) * 1000)
    else:
        print("first show (panel built): %.1f ms" % ((t1 - t0) * 1000))
    ask("release")
    wait_for(False, time.time() + 5)

if latencies:
    print("drag start -> shelf shown, %d rounds: median %.1f ms, max %.1f ms"
          % (len(latencies), statistics.median(latencies), max(latencies)))

time.sleep(1)
c0, w0 = cpu_seconds(), time.time()
time.sleep(10)
c1, w1 = cpu_seconds(), time.time()
print("idle CPU over %.0f s: %.3f s of CPU (%.2f %%)" % (w1 - w0, c1 - c0, 100 * (c1 - c0) / (w1 - w0)))
ask("quit")
