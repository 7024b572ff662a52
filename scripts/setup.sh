#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then
# configures and builds it. Used by ./run and ./test.
#   scripts/setup.sh [build|test]   which package lists to install (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-build}

lists=("$root/deps/build.txt" "$root/deps/runtime.txt")
[ "$mode" = test ] && lists+=("$root/deps/test.txt")
for extra in "$root"/deps/*.txt; do
  case "$extra" in */build.txt|*/runtime.txt|*/test.txt) ;; *) lists+=("$extra") ;; esac
done

wanted=$(sed -e 's/#.*//' "${lists[@]}" | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)
missing=()
for pkg in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=${QUILLO_BUILD_DIR:-$root/build}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --parallel "$(nproc)"
