#!/usr/bin/env bash
# The whole `quillo --vitrin DIR` process, from exec to exit, without a
# display: light, dark (VITRIN_KOYU=1) and at QT_SCALE_FACTOR=2, each in a
# fresh home. The six views settle 0.4 s each, so 2.4 s of every run is
# waiting by design; the goal is at most 3.5 s for the whole process.
# usage: bench/showcase.sh [runs]   (default 5; needs a built ./build/quillo)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
binary=${QUILLO_BINARY:-$root/build/quillo}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { sort -n | awk '{ v[NR]=$1 } END { print v[int((NR+1)/2)] }'; }

one() { # label, then environment assignments
  local label=$1; shift
  local times=()
  for i in $(seq "$runs"); do
    local home=$work/$label-$i
    mkdir -p "$home/run" && chmod 700 "$home/run"
    local start end
    start=$(date +%s%N)
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u VITRIN_KOYU -u VITRIN_RESIM \
      HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" \
      "$@" "$binary" --vitrin "$home/out"
    end=$(date +%s%N)
    [ "$(ls "$home/out" | wc -l)" -eq 6 ] || { echo "$label: not six pictures" >&2; exit 1; }
    times+=($(( (end - start) / 1000000 )))
  done
  echo "$label: ${times[*]} ms; median $(printf '%s\n' "${times[@]}" | median) ms"
}

one light
one dark VITRIN_KOYU=1
one scale2 QT_SCALE_FACTOR=2
