#!/usr/bin/env bash
# Runs a test of this folder against Orvo inside a D-Bus session of its own with the accessibility bus, what a desktop
# gives a screen reader: atspi_windows.py on a virtual X server without a window manager (x11), or
# wayland_windows.py in a headless Weston compositor (wayland). Everything started here ends with it.
# Usage: run_atspi_test.sh <path of Orvo> x11|wayland. Exit code 77 (skipped) when a tool is missing.
set -euo pipefail
orvo=$1
desktop=$2
here=$(cd "$(dirname "$0")" && pwd)

launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher=$candidate && break
done
missing=()
case $desktop in
x11)
    command -v Xvfb >/dev/null || missing+=(xvfb)
    command -v xdotool >/dev/null || missing+=(xdotool)
    ;;
wayland)
    command -v weston >/dev/null && command -v weston-debug >/dev/null || missing+=(weston)
    compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null || missing+=(qt6-wayland)
    ;;
*)
    echo "usage: run_atspi_test.sh <path of Orvo> x11|wayland" >&2
    exit 2
    ;;
esac
command -v dbus-run-session >/dev/null || missing+=(dbus)
[ -n "$launcher" ] || missing+=(at-spi2-core)
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
if [ ${#missing[@]} -gt 0 ]; then
    echo "$desktop: skipped, missing ${missing[*]} (scripts/setup installs them)"
    exit 77
fi

scratch=$(mktemp -d)
server=""
trap '[ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }; rm -rf "$scratch"' EXIT
if [ "$desktop" = x11 ]; then
    # A free display: Xvfb writes the number it took.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
    server=$!
    for _ in $(seq 50); do
        [ -s "$scratch/display" ] && break
        sleep 0.1
    done
    [ -s "$scratch/display" ] || { echo "x11: Xvfb did not start"; exit 1; }
    export DISPLAY=":$(head -n1 "$scratch/display")"
else
    # A runtime folder of its own holds the compositor's socket, so that no other compositor's name can clash. An
    # output as large as the main window with the desktop's panel above it: the main window fills the room the
    # compositor gives windows, and a dialog placed anywhere in that room lies over the main window. --debug lets
    # the test read the compositor's scene graph.
    chmod 700 "$scratch"
    socket="orvo-test-$$"
    XDG_RUNTIME_DIR=$scratch weston --backend=headless-backend.so --use-pixman --socket="$socket" \
        --width=1080 --height=722 --debug >"$scratch/weston.log" 2>&1 &
    server=$!
    for _ in $(seq 100); do
        [ -S "$scratch/$socket" ] && break
        sleep 0.1
    done
    [ -S "$scratch/$socket" ] || { echo "wayland: weston did not start"; cat "$scratch/weston.log"; exit 1; }
    export XDG_RUNTIME_DIR=$scratch WAYLAND_DISPLAY=$socket
    unset DISPLAY
fi

# The session's bus ends with the script; the accessibility bus is started and ended here, its registry is
# activated on it.
dbus-run-session -- bash -c '
    set -euo pipefail
    "$1" --launch-immediately &
    launcher=$!
    trap "kill \$launcher 2>/dev/null; wait \$launcher 2>/dev/null" EXIT
    /usr/bin/python3 "$2" "$3"
' atspi "$launcher" "$here/$([ "$desktop" = x11 ] && echo atspi_windows.py || echo wayland_windows.py)" "$orvo"
