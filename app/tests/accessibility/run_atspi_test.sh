#!/usr/bin/env bash
# Runs atspi_windows.py against Orvo on a virtual X server without a window manager, inside a D-Bus session of its
# own with the accessibility bus: what a desktop gives a screen reader. Everything started here ends with it.
# Usage: run_atspi_test.sh <path of Orvo>. Exit code 77 (skipped) when a tool is missing.
set -euo pipefail
orvo=$1
here=$(cd "$(dirname "$0")" && pwd)

launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher=$candidate && break
done
missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xdotool >/dev/null || missing+=(xdotool)
command -v dbus-run-session >/dev/null || missing+=(dbus)
[ -n "$launcher" ] || missing+=(at-spi2-core)
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
if [ ${#missing[@]} -gt 0 ]; then
    echo "atspi: skipped, missing ${missing[*]} (scripts/setup installs them)"
    exit 77
fi

# A free display: Xvfb writes the number it took.
displayfd=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$displayfd" 2>/dev/null &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -f "$displayfd"' EXIT
for _ in $(seq 50); do
    [ -s "$displayfd" ] && break
    sleep 0.1
done
[ -s "$displayfd" ] || { echo "atspi: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$displayfd")"

# The session's bus ends with the script; the accessibility bus is started and ended here, its registry is
# activated on it.
dbus-run-session -- bash -c '
    set -euo pipefail
    "$1" --launch-immediately &
    launcher=$!
    trap "kill \$launcher 2>/dev/null; wait \$launcher 2>/dev/null" EXIT
    /usr/bin/python3 "$2/atspi_windows.py" "$3"
' atspi "$launcher" "$here" "$orvo"
