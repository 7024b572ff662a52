#!/usr/bin/python3
"""The clipboard history through the real program, on a private X desktop.

    tests/support/with-display.sh python3 bench/clipboard_x11.py build/quillo

- copy to stored history: another X client takes the clipboard with a new
  text; the time until "pano.json" holds it (the change notice triggers the
  poll at once; the 0.5 s poll timer is only the fallback). With an empty
  history and with 5000 entries; median and longest of 20 copies each.
- the longest UI-thread step while an owner that never answers holds the
  clipboard for 10 s (and, for comparison, 3 s of an answering one): the
  longest wait for an answer to a _NET_WM_PING sent to the paste panel every
  10 ms (the program answers pings on its UI thread).
The other client is tests/clipboard/clipboard_owner.py.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import uuid

here = os.path.dirname(os.path.abspath(__file__))
owner_script = os.path.join(here, "..", "tests", "clipboard", "clipboard_owner.py")
binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "quillo"))
DOMAIN = "app.quillo.Quillo"


class Owner:
    def __init__(self):
        self.p = subprocess.Popen(["/usr/bin/python3", owner_script], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, bufsize=1)

    def ask(self, line, word):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()
        return self.answer(word)

    def answer(self, word):
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("the owner helper went away")
            if line.startswith(word + " "):
                return line.split(" ", 1)[1].strip()

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def close(self):
        self.send("quit")
        self.p.wait(5)


def history_of(n):
    items = []
    for i in range(n):
        text = "Giriş %d: toplantı notları, ödev ve çizelge" % i
        if i % 7 == 0:
            text = text * 200
        items.append({"id": str(uuid.uuid4()).upper(), "kind": "text", "text": text, "date": 7.9e8 - i,
                      "pinned": False, "hash": "%064x" % i})
    return json.dumps(items, ensure_ascii=False, separators=(",", ":"))


def start(home, entries):
    shutil.rmtree(home, ignore_errors=True)
    config = os.path.join(home, ".config", DOMAIN)
    data = os.path.join(home, ".local", "share", "Quillo")
    runtime = os.path.join(home, "run")
    os.makedirs(config)
    os.makedirs(data)
    os.makedirs(runtime, mode=0o700)
    with open(os.path.join(config, "defaults.json"), "w") as f:
        json.dump({"tanitimGoruldu": {"type": "bool", "value": True}, "sonSurum": {"type": "text", "value": "0"},
                   "panoSinir": {"type": "int", "value": "5000"}}, f)
    if entries:
        with open(os.path.join(data, "pano.json"), "w") as f:
            f.write(history_of(entries))
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 20
    while time.time() < deadline:
        with open(os.path.join(config, "defaults.json")) as f:
            if "izinDurumu" in f.read():
                break
        time.sleep(0.05)
    return program, env, os.path.join(data, "pano.json")


def copy_latency(owner, history, rounds=20):
    times = []
    for i in range(rounds):
        marker = "copy-%s-%d" % (uuid.uuid4().hex[:8], i)
        before = os.stat(history).st_mtime_ns if os.path.exists(history) else 0
        owned = float(owner.ask("own text " + marker, "owned"))
        deadline = time.time() + 5
        while time.time() < deadline:
            try:
                now = os.stat(history).st_mtime_ns
            except FileNotFoundError:
                now = 0
            if now != before:
                before = now
                # A new copy is the first entry: the file's start says it.
                with open(history, "rb") as f:
                    if marker.encode() in f.read(4096):
                        times.append((time.time() - owned) * 1000)
                        break
            time.sleep(0.0005)
        else:
            times.append(float("inf"))
        time.sleep(0.05)
    return times


def main():
    home = tempfile.mkdtemp(prefix="quillo-bench-clip-")
    try:
        for entries in (0, 5000):
            program, env, history = start(os.path.join(home, "h%d" % entries), entries)
            owner = Owner()
            times = copy_latency(owner, history)
            print("copy to stored history, %d entries before: median %.1f ms, longest %.1f ms (%d copies)"
                  % (entries, statistics.median(times), max(times), len(times)), flush=True)
            if entries == 0:
                subprocess.run([binary, "quillo://pano"], env=env, check=True)
                window = "0"
                deadline = time.time() + 10
                while window == "0" and time.time() < deadline:
                    window = owner.ask("window quillo", "window")
                    time.sleep(0.05)
                owner.ask("own text an answering owner", "owned")
                owner.send("probe %s 3000" % window)
                count, longest = owner.answer("probe").split()
                print("answering owner, 3 s: longest UI-thread step %s ms (%s pings)" % (longest, count), flush=True)
                owner.ask("own silent", "owned")
                owner.send("probe %s 10000" % window)
                count, longest = owner.answer("probe").split()
                asked = owner.ask("requests", "requests")
                print("silent owner, 10 s: longest UI-thread step %s ms (%s pings), the owner asked %s time(s)"
                      % (longest, count, asked), flush=True)
            owner.close()
            program.terminate()
            program.wait(10)
    finally:
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
