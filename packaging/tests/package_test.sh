#!/usr/bin/env bash
# Builds the Debian package of a finished build, unpacks it and checks that every file is in place, that the
# tool runs from the unpacked tree, that the manual pages cover the help and the environment, and that lintian,
# desktop-file-validate and appstreamcli (those present) find nothing wrong.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR PRIVATE_LIBDIR
set -euo pipefail
build=$1
source=$2
libdir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "$1"
    failures=$((failures + 1))
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "cpack made ${#debs[@]} packages"; exit 1; }
deb=${debs[0]}
root="$work/root"
dpkg-deb -x "$deb" "$root"
version=$(dpkg-deb -f "$deb" Version)

for file in usr/bin/Orvo usr/bin/orvoctl "usr/$libdir/libOrvoHWI.so.1" \
    usr/share/orvo/OrvoRES.rcc usr/share/orvo/OrvoRES2x.rcc usr/share/orvo/help/zh-CN/index.html usr/share/orvo/help/en-US/index.html \
    usr/share/applications/orvo.desktop usr/share/icons/hicolor/scalable/apps/orvo.svg \
    usr/share/metainfo/com.orvo_keyboard.Orvo.metainfo.xml usr/share/man/man1/Orvo.1.gz \
    usr/share/man/man1/orvoctl.1.gz usr/share/doc/orvo/copyright usr/share/doc/orvo/changelog.gz \
    usr/lib/udev/rules.d/70-orvo.rules; do
    [ -e "$root/$file" ] || fail "missing: /$file"
done
# The private library only: nothing where the linker's cache or a build would find it, no development link.
stray=$(cd "$root" && find usr -name 'libOrvoHWI*' ! -path "usr/$libdir/*" -o -name libOrvoHWI.so)
[ -z "$stray" ] || fail "library outside its private folder: $stray"

out=$(env -u LD_LIBRARY_PATH ORVO_SIM_STATE="$work/keyboard.sim" "$root/usr/bin/orvoctl" --simulate detect) ||
    fail "unpacked orvoctl failed"
[ "${out:-}" = "keyboard present, device type 1
keyboard1" ] || fail "unpacked orvoctl said: ${out:-nothing}"

# Every command and option of the help is on orvoctl's page, and every ORVO_ variable the sources read on Orvo's.
page() { MANWIDTH=200 man -l "$root/usr/share/man/man1/$1.1.gz" 2>/dev/null | col -b; }
orvoctl=$(page orvoctl)
program=$(page Orvo)
tool_help=$("$root/usr/bin/orvoctl" --help)
commands=$(sed -n '/^Commands:/,/^$/p' <<<"$tool_help" | awk 'NF > 1 { print $1 }')
[ -n "$commands" ] || fail "orvoctl --help lists no commands"
help=$tool_help
for command in $commands; do
    grep -q "orvoctl $command" <<<"$orvoctl" || fail "orvoctl(1): no command $command"
    help+=$'\n'$("$root/usr/bin/orvoctl" "$command" --help)
done
for option in $(grep -oE '(^|[ [])--?[a-z][a-z-]*' <<<"$help" | tr -d ' [' | sort -u); do
    grep -qe "$option" <<<"$orvoctl" || fail "orvoctl(1): no option $option"
done
for section in 'EXIT STATUS' EXAMPLES ENVIRONMENT; do
    grep -q "^$section" <<<"$orvoctl" || fail "orvoctl(1): no section $section"
done
variables=$(grep -rhoE --include='*.cpp' --include='*.h' --exclude-dir=tests --exclude-dir=bench --exclude-dir=fuzz \
    --exclude-dir=build '"ORVO_[A-Z_]+"' "$source" | tr -d '"' | sort -u)
[ -n "$variables" ] || fail "no ORVO_ variable found in $source"
for variable in $variables; do
    grep -q "$variable" <<<"$program" || fail "Orvo(1): no $variable"
done

# The changelog and the software centre's release speak of the package's version.
zcat "$root/usr/share/doc/orvo/changelog.gz" | head -1 | grep -q "^orvo ($version)" ||
    fail "changelog.gz does not start with version $version"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/com.orvo_keyboard.Orvo.metainfo.xml" ||
    fail "metainfo has no release $version"
rules="$root/usr/lib/udev/rules.d/70-orvo.rules"
ids=$(sed -nE 's/.*ATTRS\{idVendor\}=="([0-9a-f]{4})".*ATTRS\{idProduct\}=="([0-9a-f]{4})".*/v\1p\2/p' "$rules" | tr a-f A-F)
grep -q "<modalias>usb:${ids:-none}d\*</modalias>" "$root/usr/share/metainfo/com.orvo_keyboard.Orvo.metainfo.xml" ||
    fail "metainfo does not name the rule's keyboard (usb:${ids:-none})"

# The screenshot the metainfo shows is one of ours.
shot=$(sed -nE 's|.*<image>.*/([^/<]*)</image>.*|\1|p' "$root/usr/share/metainfo/com.orvo_keyboard.Orvo.metainfo.xml")
[ -n "$shot" ] && [ -f "$source/docs/screenshots/$shot" ] || fail "metainfo screenshot ${shot:-none} is not in docs/screenshots"

if command -v lintian >/dev/null; then
    # Each tag allowed here is explained in the README's Debian package section.
    lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
        { cat "$work/lintian.log"; fail "lintian complains"; }
else
    echo "lintian missing: not run"
fi
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/usr/share/applications/orvo.desktop" || fail "desktop-file-validate complains"
else
    echo "desktop-file-validate missing: not run"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --no-color "$root/usr/share/metainfo/com.orvo_keyboard.Orvo.metainfo.xml" \
        >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "appstreamcli complains"; }
else
    echo "appstreamcli missing: not run"
fi

if [ "$failures" -ne 0 ]; then
    echo "package test: $failures problem(s) in $(basename "$deb")"
    exit 1
fi
echo "package test: $(basename "$deb") complete and clean"
