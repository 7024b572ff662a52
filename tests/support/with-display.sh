#!/usr/bin/env bash
# Runs one command on a private X server (Xvfb, 1920x1080) with a window
# manager (openbox) and a system tray (trayer), inside a private session
# bus. Each test gets its own, so tests can run side by side.
# QUILLO_NO_TRAY=1 leaves the tray out.
# QUILLO_NO_XTEST=1 starts the X server without the XTEST extension (no
# synthesised input: the program then cannot paste for the user).
set -euo pipefail
if [ "${1:-}" != --inner ]; then
  exec dbus-run-session -- "$0" --inner "$@"
fi
shift

work=$(mktemp -d)
cleanup() {
  jobs -p | xargs -r kill 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

xtest=+extension
if [ -n "${QUILLO_NO_XTEST:-}" ]; then xtest=-extension; fi
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset $xtest XTEST 3>"$work/display" 2>"$work/xvfb.log" &
deadline=$((SECONDS + 20))
while [ ! -s "$work/display" ]; do
  if [ $SECONDS -ge $deadline ]; then echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 1; fi
  sleep 0.05
done
export DISPLAY=":$(tr -d '\n' < "$work/display")"

# The test starts once the window manager runs its event loop (and, with a
# tray, once the tray is in place): a window mapped while openbox is still
# starting can stay unmanaged for good, never shown and never focused.
ready="$(dirname "$0")/desktop_ready.py"
openbox --sm-disable >/dev/null 2>&1 &
if ! /usr/bin/python3 "$ready" wm 20; then echo "openbox did not start" >&2; exit 1; fi
if command -v trayer >/dev/null 2>&1 && [ -z "${QUILLO_NO_TRAY:-}" ]; then
  trayer --edge top --align right --widthtype request --height 24 >/dev/null 2>&1 &
  if ! /usr/bin/python3 "$ready" tray 20; then echo "trayer did not start" >&2; exit 1; fi
fi

set +e
"$@"
rc=$?
set -e
exit $rc
