#!/usr/bin/env bash
# Makes a relocatable Quillo bundle and its update archive from a build:
#   OUT/Quillo.app/quillo        the executable
#   OUT/Quillo.app/bundle.json   {"id": "<identifier>", "version": "<version>"}
#   OUT/Quillo-<version>.zip     the archive, "Quillo.app" at its top level
#
#   scripts/make-bundle.sh [--binary PATH] [--version V] [--id ID] [--no-zip] OUT
#
# Defaults: the build's `quillo`, the project's version and the identifier the
# build was configured with (QUILLO_DOMAIN). A bundle can be moved anywhere
# and run from there; it replaces itself when the user installs an update.
# The archive's SHA-256 and size go into the update manifest ("sha256",
# "boyut"), which is then signed (see src/updater/Updater.h).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLO_BUILD_DIR:-$root/build}

binary="$build/quillo"
version=$(sed -n 's/^project(Quillo VERSION \([^ )]*\).*/\1/p' "$root/CMakeLists.txt")
id=$(sed -n 's/^QUILLO_DOMAIN:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
id=${id:-app.quillo.Quillo}
zip=1
out=

while [ $# -gt 0 ]; do
  case "$1" in
    --binary) binary=$2; shift 2 ;;
    --version) version=$2; shift 2 ;;
    --id) id=$2; shift 2 ;;
    --no-zip) zip=0; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    -*) echo "make-bundle: unknown option $1" >&2; exit 2 ;;
    *) out=$1; shift ;;
  esac
done

[ -n "$out" ] || { echo "make-bundle: no output folder given" >&2; exit 2; }
[ -x "$binary" ] || { echo "make-bundle: no executable at $binary (build first)" >&2; exit 1; }
# Both go into JSON as they stand: keep them to plain signs.
for value in "$version" "$id"; do
  case "$value" in
    ''|*[!A-Za-z0-9._+-]*) echo "make-bundle: unusable version or identifier: '$value'" >&2; exit 2 ;;
  esac
done

mkdir -p "$out"
bundle="$out/Quillo.app"
rm -rf "$bundle"
mkdir "$bundle"
cp "$binary" "$bundle/quillo"
chmod 755 "$bundle/quillo"
printf '{"id": "%s", "version": "%s"}\n' "$id" "$version" > "$bundle/bundle.json"
# Whatever this machine's umask, the archive stores modes nobody else may write through.
chmod -R go-w "$bundle"

if [ "$zip" = 1 ]; then
  archive="Quillo-$version.zip"
  rm -f "$out/$archive"
  (cd "$out" && zip -qry "$archive" Quillo.app)
  echo "$out/$archive"
  echo "sha256 $(sha256sum "$out/$archive" | cut -d' ' -f1)"
  echo "boyut $(stat -c %s "$out/$archive")"
fi
