#!/usr/bin/python3
"""Quillo's figures against the reference figures of bench/peers-reference.tsv.

Run through bench/peers.sh, which gives it a private X server (Xvfb 1920x1080,
openbox, a tray). Every Quillo started here gets a throwaway home. Prints, per
figure, Quillo's median, the reference figure and their ratio, then the
figures that have no reference (start to tray icon, idle RSS, idle CPU).
"""
import argparse
import hashlib
import json
import os
import random
import resource
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import uuid

TRAY = re.compile(rb'"Quillo": \("quillo" "Quillo"\)  2[0-9]x2[0-9]')
TRAYER = re.compile(rb'"panel": \("panel" "trayer"\)')
IEND = b"\x00\x00\x00\x00IEND\xaeB`\x82"
URL = "quillo://yakala?tur=tam"

parser = argparse.ArgumentParser()
parser.add_argument("binary")
parser.add_argument("--reference", required=True)
parser.add_argument("--copies", type=int, default=10)
parser.add_argument("--captures", type=int, default=7)
parser.add_argument("--starts", type=int, default=5)
parser.add_argument("--history", type=int, default=5000)
parser.add_argument("--keep", action="store_true", help="keep the throwaway homes (their paths are printed)")
args = parser.parse_args()
homes = []


def now_ms():
    return time.perf_counter() * 1000


def fail(text):
    print("peers: " + text, file=sys.stderr)
    sys.exit(1)


def make_home(defaults=None):
    home = tempfile.mkdtemp(prefix="quillo-peers-")
    homes.append(home)
    for sub in (".config/app.quillo.Quillo", ".local/share", ".cache", "shots"):
        os.makedirs(os.path.join(home, sub))
    os.makedirs(os.path.join(home, "runtime"), mode=0o700)
    if defaults:
        with open(os.path.join(home, ".config/app.quillo.Quillo/defaults.json"), "w") as f:
            json.dump(defaults, f)
    return home


def environment(home):
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
               XDG_CACHE_HOME=home + "/.cache", XDG_RUNTIME_DIR=home + "/runtime", QT_QPA_PLATFORM="xcb")
    return env


def tree():
    return subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True).stdout


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.005)
    fail("no " + what + " after %d s" % seconds)


class Quillo:
    def __init__(self, home):
        self.home = home
        self.log = open(os.path.join(home, "quillo.log"), "w")
        t0 = now_ms()
        self.proc = subprocess.Popen([args.binary], env=environment(home), stdout=self.log, stderr=self.log)
        while not TRAY.search(tree()):
            if self.proc.poll() is not None:
                fail("Quillo exited at start (see %s/quillo.log)" % home)
            if now_ms() - t0 > 20000:
                fail("no tray icon after 20 s")
            time.sleep(0.005)
        self.tray_ms = now_ms() - t0

    def status(self, key):
        with open("/proc/%d/status" % self.proc.pid) as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1]) / 1024  # MiB
        return float("nan")

    def rss(self):
        return self.status("VmRSS")

    def peak(self):
        return self.status("VmHWM")

    def reset_peak(self):
        with open("/proc/%d/clear_refs" % self.proc.pid, "w") as f:
            f.write("5")

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()


def history_file(home):
    return os.path.join(home, ".local/share/Quillo/pano.json")


def copy_once(home, marker, previous):
    """A copy by xclip until its text is in the stored history; ms."""
    path = history_file(home)
    needle = json.dumps(marker).encode()
    t0 = now_ms()
    clip = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard"], stdin=subprocess.PIPE,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    clip.stdin.write(marker.encode())
    clip.stdin.close()
    seen = None
    while now_ms() - t0 < 10000:
        try:
            st = os.stat(path)
            stamp = (st.st_ino, st.st_mtime_ns, st.st_size)
        except FileNotFoundError:
            stamp = None
        if stamp and stamp != seen:
            seen = stamp
            with open(path, "rb") as f:
                if needle in f.read():
                    done = now_ms() - t0
                    if previous:
                        previous.terminate()  # its selection was taken over
                        previous.wait()
                    return done, clip
        time.sleep(0.001)
    fail("a copy did not reach the history within 10 s")


def copies(home, count):
    # Copies at random moments: the history may look at the clipboard on a
    # beat, and copies on a fixed beat of their own would all land at one
    # point of it.
    jitter = random.Random(count)
    times, clip = [], None
    for i in range(count + 1):
        ms, clip = copy_once(home, "peers-%d-%s" % (i, uuid.uuid4().hex), clip)
        if i:  # the first copy is a warm-up
            times.append(ms)
        time.sleep(jitter.uniform(0.5, 1.0))
    clip.terminate()
    clip.wait()
    return times


def png_complete(path):
    try:
        with open(path, "rb") as f:
            f.seek(0, 2)
            if f.tell() < 60:
                return False
            f.seek(-12, 2)
            return f.read() == IEND
    except OSError:
        return False


def capture_once(quillo):
    """`quillo URL` until a complete PNG is in the shots folder:
    (total ms, hand-over exit ms, bytes, hand-over process CPU ms)."""
    shots = os.path.join(quillo.home, "shots")
    before = set(os.listdir(shots))
    quillo.reset_peak()
    children = resource.getrusage(resource.RUSAGE_CHILDREN)
    t0 = now_ms()
    second = subprocess.Popen([args.binary, URL], env=environment(quillo.home),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    exited = None
    while now_ms() - t0 < 10000:
        if exited is None and second.poll() is not None:
            exited = now_ms() - t0
            if second.returncode != 0:
                fail("`quillo %s` exited with %d" % (URL, second.returncode))
        for name in set(os.listdir(shots)) - before:
            path = os.path.join(shots, name)
            if png_complete(path):
                done = now_ms() - t0
                second.wait()
                if exited is None:
                    exited = now_ms() - t0
                after = resource.getrusage(resource.RUSAGE_CHILDREN)
                cpu = (after.ru_utime + after.ru_stime - children.ru_utime - children.ru_stime) * 1000
                return done, exited, os.path.getsize(path), cpu
        time.sleep(0.001)
    fail("no shot within 10 s")


def median(values):
    return statistics.median(values) if values else float("nan")


def read_reference(path):
    reference = {}
    with open(path) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                name, value = line.split("\t")[:2]
                reference[name] = float(value)
    return reference


def seeded_history(home, count):
    """A history of `count` texts, as a long-used program has it."""
    folder = os.path.join(home, ".local/share/Quillo")
    os.makedirs(os.path.join(folder, "resimler"), exist_ok=True)
    words = ["toplantı", "rapor", "Öğrenci", "veli", "karne", "ödev", "çizelge", "meeting", "notes", "ünite"]
    items = []
    for i in range(count):
        length = 2000 if i % 7 == 0 else 20 + i % 60
        text = ""
        while len(text) < length:
            text += words[(i * 7 + len(text)) % len(words)] + " "
        text += str(i)
        items.append({"id": str(uuid.UUID(int=i + 1)).upper(), "kind": "text", "text": text,
                      "date": 780000000.0 - i * 60, "pinned": i % 500 == 0,
                      "hash": hashlib.sha256(("t:" + text).encode()).hexdigest()})
    with open(os.path.join(folder, "pano.json"), "w") as f:
        json.dump(items, f, ensure_ascii=False)
    os.chmod(os.path.join(folder, "pano.json"), 0o600)


def main():
    reference = read_reference(args.reference)
    wait_until(lambda: TRAYER.search(tree()), 20, "tray")

    # Start-up: fresh homes; idle figures of the last start.
    starts = []
    for i in range(args.starts):
        q = Quillo(make_home())
        starts.append(q.tray_ms)
        if i < args.starts - 1:
            q.stop()
    time.sleep(3)
    idle_rss = q.rss()
    c0, w0 = q.cpu_seconds(), time.monotonic()
    time.sleep(10)
    idle_cpu = 100 * (q.cpu_seconds() - c0) / (time.monotonic() - w0)
    q.stop()

    # Copies and captures: onboarding done, editor off, shots into a folder.
    settings = {"tanitimGoruldu": {"type": "bool", "value": True},
                "duzenleyiciAc": {"type": "bool", "value": False},
                "panoSinir": {"type": "int", "value": str(args.history)}}
    home = make_home(settings)
    settings["kayitKlasoru"] = {"type": "text", "value": home + "/shots"}
    with open(os.path.join(home, ".config/app.quillo.Quillo/defaults.json"), "w") as f:
        json.dump(settings, f)
    q = Quillo(home)
    time.sleep(2)
    copy_empty = copies(home, args.copies)
    time.sleep(3)
    rest = [q.rss()]
    totals, handovers, sizes, peaks, handover_cpu = [], [], [], [], []
    instance_cpu = 0.0
    for i in range(args.captures + 1):
        cpu0 = q.cpu_seconds()
        total, handover, size, cpu = capture_once(q)
        time.sleep(3)  # the toast is gone, the history has the shot
        peak = q.peak()
        rest.append(q.rss())
        if i:  # the first capture is a warm-up
            totals.append(total)
            handovers.append(handover)
            sizes.append(size)
            peaks.append(peak)
            handover_cpu.append(cpu)
            instance_cpu += q.cpu_seconds() - cpu0
    q.stop()

    seeded = make_home(settings)
    settings["kayitKlasoru"]["value"] = seeded + "/shots"
    with open(os.path.join(seeded, ".config/app.quillo.Quillo/defaults.json"), "w") as f:
        json.dump(settings, f)
    seeded_history(seeded, args.history)
    q = Quillo(seeded)
    time.sleep(2)
    copy_full = copies(seeded, args.copies)
    q.stop()

    growth = rest[5] - rest[0] if len(rest) > 5 else float("nan")
    rows = [
        ("copy by xclip -> in the history, empty (ms)", median(copy_empty), "copy_empty"),
        ("copy by xclip -> in the history, %d entries (ms)" % args.history, median(copy_full), "copy_5000"),
        ("`quillo '%s'` -> PNG complete (ms)" % URL, median(totals), "capture_full"),
        ("peak RSS during a full-screen capture (MiB)", median(peaks), "capture_peak_rss"),
    ]
    print("%-58s %9s %9s %7s" % ("figure (medians)", "Quillo", "peer", "ratio"))
    for label, value, key in rows:
        ref = reference.get(key, float("nan"))
        print("%-58s %9.1f %9.1f %7.2f" % (label, value, ref, value / ref))
    print("%-58s %9.1f %9.1f %7s" % ("RSS growth at rest after five captures (MiB)", growth,
                                     reference.get("rest_growth", float("nan")), "-"))
    print()
    print("RSS at rest before the captures %.1f MiB, after each: %s" % (rest[0], " ".join("%.1f" % r for r in rest[1:])))
    print("hand-over process exit after %.1f ms (median); shots %d kB (median)"
          % (median(handovers), median(sizes) / 1024))
    # CPU time varies less with the machine's load than the wall clock does.
    print("CPU per capture: hand-over process %.1f ms (median), the running program %.0f ms"
          " (mean, history included, 10 ms ticks)" % (median(handover_cpu), 1000 * instance_cpu / len(totals)))
    print("capture runs (ms): " + " ".join("%.0f" % t for t in totals))
    print("copy runs, empty (ms): " + " ".join("%.0f" % t for t in copy_empty))
    print("copy runs, %d entries (ms): " % args.history + " ".join("%.0f" % t for t in copy_full))
    print()
    print("start to tray icon %.0f ms (median of %d: %s), idle RSS %.1f MiB, idle CPU %.2f %% over 10 s"
          % (median(starts), len(starts), " ".join("%.0f" % s for s in starts), idle_rss, idle_cpu))


try:
    main()
finally:
    if args.keep:
        print("homes kept: " + " ".join(homes))
    else:
        for h in homes:
            shutil.rmtree(h, ignore_errors=True)
