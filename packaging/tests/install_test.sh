#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that everything lands where a desktop looks for it,
# and that the installed orvoctl finds the installed libOrvoHWI.
# Usage: install_test.sh BUILD_DIR WITH_PROGRAM(0|1) PRIVATE_LIBDIR
set -euo pipefail
build=$1
with_program=$2
libdir=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
expect_file() {
    if [ ! -e "$prefix/$1" ]; then
        echo "missing: $1"
        failures=$((failures + 1))
    fi
}
expect_file bin/orvoctl
expect_file "$libdir/libOrvoHWI.so.1"
expect_file lib/udev/rules.d/70-orvo.rules
expect_file share/applications/orvo.desktop
expect_file share/icons/hicolor/scalable/apps/orvo.svg
if [ "$with_program" = 1 ]; then
    expect_file bin/Orvo
    expect_file share/orvo/OrvoRES.rcc
    expect_file share/orvo/OrvoRES2x.rcc
    expect_file share/orvo/help/zh-CN/index.html
    expect_file share/orvo/help/en-US/index.html
    # The installed pages show their screenshots and follow their links without the source tree.
    cmake -DHELP_DIR="$prefix/share/orvo/help" -P "$(dirname "$0")/check_help_links.cmake" >/dev/null ||
        failures=$((failures + 1))
fi

# The rule gives the user the configuration interface only, through the seat (uaccess), never to everyone.
rules="$prefix/lib/udev/rules.d/70-orvo.rules"
if [ -e "$rules" ]; then
    grep -q 'ATTRS{bInterfaceNumber}=="01".*TAG+="uaccess"' "$rules" || { echo "rule: no uaccess for interface 1"; failures=$((failures + 1)); }
    if grep -q 'MODE=' "$rules"; then echo "rule: sets a MODE"; failures=$((failures + 1)); fi
fi
desktop="$prefix/share/applications/orvo.desktop"
if [ -e "$desktop" ]; then
    for key in 'Type=Application' 'Exec=Orvo' 'Icon=orvo'; do
        grep -qx "$key" "$desktop" || { echo "desktop entry: no $key"; failures=$((failures + 1)); }
    done
fi

# The installed tool runs from its own prefix, not from the build tree.
state="$prefix/keyboard.sim"
out=$(env -u LD_LIBRARY_PATH ORVO_SIM_STATE="$state" "$prefix/bin/orvoctl" --simulate detect) || { echo "installed orvoctl failed"; failures=$((failures + 1)); }
if [ "${out:-}" != "keyboard present, device type 1
keyboard1" ]; then
    echo "installed orvoctl said: ${out:-nothing}"
    failures=$((failures + 1))
fi
if ldd "$prefix/bin/orvoctl" | grep -q "$build"; then
    echo "installed orvoctl still loads libraries from the build tree"
    failures=$((failures + 1))
fi

if [ "$failures" -ne 0 ]; then
    echo "install test: $failures problem(s)"
    exit 1
fi
echo "install test: everything in place"
