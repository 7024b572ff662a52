#!/usr/bin/env bash
# Start-up time to a tray icon shown, and idle memory, of the real program.
#   bench/startup.sh [runs]     (default 5; needs a built ./build/quillo)
# Each run gets a fresh private X desktop with a tray (tests/support/with-display.sh)
# and a fresh home folder. Prints one line per run and the medians.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
binary=${QUILLO_BINARY:-$root/build/quillo}

if [ "${1:-}" != --one ]; then
  results=$(mktemp)
  for _ in $(seq "$runs"); do
    "$root/tests/support/with-display.sh" "$0" --one "$binary" >>"$results" 2>/dev/null
  done
  cat "$results"
  median() { sort -n | awk '{ v[NR]=$1 } END { print v[int((NR+1)/2)] }'; }
  echo "median: tray icon shown after $(awk '{print $2}' "$results" | median) ms," \
       "idle RSS $(awk '{print $4}' "$results" | median) kB ($(wc -l <"$results") runs)"
  rm -f "$results"
  exit 0
fi

binary=$2
export HOME=$(mktemp -d) XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
# Let the tray come up first: only the program's own start is timed.
deadline=$((SECONDS + 10))
until xwininfo -root -tree 2>/dev/null | grep -c '"panel": ("panel" "trayer")' >/dev/null; do
  [ $SECONDS -lt $deadline ] || { echo "no tray"; exit 1; }
  sleep 0.02
done
start=$(date +%s%N)
"$binary" & pid=$!
until xwininfo -root -tree 2>/dev/null | grep -cE '"Quillo": \("quillo" "Quillo"\)  2[0-9]x2[0-9]' >/dev/null; do
  kill -0 "$pid" 2>/dev/null || { echo "exited"; exit 1; }
  sleep 0.005
done
shown=$(( ($(date +%s%N) - start) / 1000000 ))
sleep 3
rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
kill "$pid"; wait "$pid" || true
echo "tray_ms $shown rss_kB $rss"
