#!/usr/bin/env bash
# Runs wayland_windows.py against Orvo on a headless Weston compositor, inside a D-Bus session of its own with the
# accessibility bus, through which the test presses the window's buttons. Everything started here ends with it.
# Usage: run_wayland_test.sh <path of Orvo>. Exit code 77 (skipped) when a tool is missing.
set -euo pipefail
orvo=$1
here=$(cd "$(dirname "$0")" && pwd)

launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher=$candidate && break
done
missing=()
command -v weston >/dev/null || missing+=(weston)
command -v weston-debug >/dev/null || missing+=(weston)
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null || missing+=(qt6-wayland)
command -v dbus-run-session >/dev/null || missing+=(dbus)
[ -n "$launcher" ] || missing+=(at-spi2-core)
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
if [ ${#missing[@]} -gt 0 ]; then
    echo "wayland: skipped, missing ${missing[*]} (scripts/setup installs them)"
    exit 77
fi

# A runtime folder of its own holds the compositor's socket, so that no other compositor's name can clash.
runtime=$(mktemp -d)
chmod 700 "$runtime"
socket="orvo-test-$$"
# An output as large as the main window with the desktop's panel above it: the main window fills the room the
# compositor gives windows, and a dialog placed anywhere in that room lies over the main window. --debug lets the
# test read the compositor's scene graph.
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --socket="$socket" \
    --width=1080 --height=722 --debug >"$runtime/weston.log" 2>&1 &
compositor=$!
trap 'kill "$compositor" 2>/dev/null; wait "$compositor" 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do
    [ -S "$runtime/$socket" ] && break
    sleep 0.1
done
[ -S "$runtime/$socket" ] || { echo "wayland: weston did not start"; cat "$runtime/weston.log"; exit 1; }

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket
unset DISPLAY
dbus-run-session -- bash -c '
    set -euo pipefail
    "$1" --launch-immediately &
    launcher=$!
    trap "kill \$launcher 2>/dev/null; wait \$launcher 2>/dev/null" EXIT
    /usr/bin/python3 "$2/wayland_windows.py" "$3"
' wayland "$launcher" "$here" "$orvo"
