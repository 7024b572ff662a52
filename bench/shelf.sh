#!/usr/bin/env bash
# Whole-process benchmark of the file shelf, on a private X server:
#   - latency from another client starting a file drag to the shelf being
#     managed on screen (10 rounds);
#   - CPU time the running program uses over 10 idle seconds with the drag
#     watcher on.
# Usage: bench/shelf.sh [build dir]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if [ "${SHELF_BENCH_INNER:-}" != 1 ]; then
  export SHELF_BENCH_INNER=1
  exec "$root/tests/support/with-display.sh" "$0" "$build"
fi

home=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
       XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$build/quillo" >"$home/quillo.log" 2>&1 &
pid=$!
/usr/bin/python3 "$root/bench/shelf_latency.py" "$root/tests/shelf/xdnd_source.py" "$home/files" "$pid"
