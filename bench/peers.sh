#!/usr/bin/env bash
# Quillo against the best Linux tools for the same jobs: for each figure,
# Quillo's median, the reference figure (bench/peers-reference.tsv, measured
# separately with the same method; no other program is installed or run here)
# and the ratio. On a private X server (Xvfb 1920x1080, openbox, a tray) with
# a busy desktop picture as the background, every Quillo gets a throwaway
# home:
#   - a copy by xclip until the text is in the stored history ("pano.json"),
#     with an empty history and with 5000 entries (10 copies each);
#   - `quillo 'quillo://yakala?tur=tam'` (editor off) until the PNG is
#     complete in the shots folder (7 captures after a warm-up, 3 s apart),
#     the peak RSS of each capture, and the RSS at rest around them;
#   - start to tray icon (5 starts), idle RSS and idle CPU over 10 s.
# usage: bench/peers.sh [build-dir] [peers.py options]
#   build-dir: a Release build configured with -DQUILLO_BENCH=ON (default
#   build-bench, configured and built here when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${QUILLO_PEERS_INNER:-}" ]; then
  build=$root/build-bench
  if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then build=$1; shift; fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLO_BENCH=ON >/dev/null
  cmake --build "$build" --parallel 6 --target quillo desktop_backdrop >/dev/null
  export QUILLO_PEERS_INNER=1
  exec "$root/tests/support/with-display.sh" "$0" "$(cd "$build" && pwd)" "$@"
fi
build=$1; shift
"$build/bench/desktop_backdrop"
exec /usr/bin/python3 "$root/bench/peers.py" "$build/quillo" --reference "$root/bench/peers-reference.tsv" "$@"
