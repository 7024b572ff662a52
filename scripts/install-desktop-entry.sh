#!/usr/bin/env bash
# Installs the desktop entry that makes a Quillo executable the user's handler
# of quillo:// links, so `xdg-open quillo://pano` reaches the running program.
#   scripts/install-desktop-entry.sh /path/to/quillo
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:?usage: install-desktop-entry.sh EXECUTABLE}
id=app.quillo.Quillo

# The path as one argument of the Exec key. A plain path stays as it is (the
# generic xdg-open reads no quotes); one with a reserved character is quoted,
# with '"', '`', '$' and '\' taking a backslash inside the quotes. '%' is
# doubled; then the key's own string escaping doubles every backslash.
q=$exe
case "$q" in
  *[[:space:]\"\'\\\>\<~\|\&\;\$\*\?\#\(\)\`]*)
    q=${q//\\/\\\\}
    q=${q//\"/\\\"}
    q=${q//\`/\\\`}
    q=${q//\$/\\\$}
    q="\"$q\"" ;;
esac
q=${q//%/%%}
q=${q//\\/\\\\}

apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$apps"
tmp=$(mktemp "$apps/.$id.XXXXXX")
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in
    *@QUILLO_EXEC@*) printf '%s%s%s\n' "${line%%@QUILLO_EXEC@*}" "$q" "${line#*@QUILLO_EXEC@}" ;;
    *) printf '%s\n' "$line" ;;
  esac
done < "$root/resources/quillo.desktop.in" > "$tmp"
chmod 644 "$tmp"
mv -f "$tmp" "$apps/$id.desktop"
if command -v xdg-mime >/dev/null 2>&1; then
  xdg-mime default "$id.desktop" x-scheme-handler/quillo 2>/dev/null || true
fi
