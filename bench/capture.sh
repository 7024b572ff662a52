#!/usr/bin/env bash
# Capture timings on a private X display (Xvfb 1920x1080 with openbox):
#   1. bench_capture: start() to overlays painted on every screen, and a
#      full-screen grab saved as PNG (in process);
#   2. the whole program: `quillo quillo://yakala?tur=tam` sent to a running
#      instance until the PNG file is in the shots folder. The shots are 3 s
#      apart, so the previous shot's toast is gone: with a window of the
#      program on screen the grab would first wait 150 ms for it to leave.
# usage: bench/capture.sh [build-dir]   (default: build-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLO_BENCH=ON -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" --target bench_capture quillo >/dev/null

if [ "${1:-}" != --inner ] && [ -z "${QUILLO_BENCH_INNER:-}" ]; then
  export QUILLO_BENCH_INNER=1
  exec env QT_QPA_PLATFORM=xcb QUILLO_NO_TRAY=1 "$root/tests/support/with-display.sh" "$0" "$build"
fi

echo "== in process"
"$build/bench/bench_capture"

echo "== whole program, full-screen shot to file"
home=$(mktemp -d)
trap 'kill "${app:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_CONFIG_HOME/app.quillo.Quillo" "$XDG_RUNTIME_DIR" "$home/shots"
chmod 700 "$XDG_RUNTIME_DIR"
printf '{"duzenleyiciAc": {"type": "bool", "value": false}, "kayitKlasoru": {"type": "text", "value": "%s"}, "tanitimGoruldu": {"type": "bool", "value": true}}\n' "$home/shots" \
  > "$XDG_CONFIG_HOME/app.quillo.Quillo/defaults.json"
"$build/quillo" >/dev/null 2>&1 &
app=$!
sleep 1.5
for i in 1 2 3 4 5; do
  before=$(ls "$home/shots" | wc -l)
  start=$(date +%s%N)
  "$build/quillo" 'quillo://yakala?tur=tam'
  until [ "$(ls "$home/shots" | wc -l)" -gt "$before" ]; do
    if [ $(( ($(date +%s%N) - start) / 1000000 )) -gt 10000 ]; then echo "no shot after 10 s (are URL commands wired?)"; exit 1; fi
    sleep 0.005
  done
  echo "run $i: $(( ($(date +%s%N) - start) / 1000000 )) ms"
  sleep 3
done
