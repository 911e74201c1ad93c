#!/bin/sh
# Cost of a command against the simulated keyboard once it holds a large firmware image: flashes a firmware
# file of about 15 MB (16-byte records, the largest flash accepts is 16 MiB), then runs version and read.
# Prints wall-clock time, peak resident memory and the state files' sizes.
#   bench/devicelink/sim_state_figures.sh build/release/bin/orvoctl
set -eu
orvoctl=$(realpath "${1:?usage: $0 PATH/TO/orvoctl}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/fw.hex" <<'PY'
import sys
def record(address, kind, data):
    body = bytes([len(data), address >> 8, address & 0xFF, kind]) + data
    return ':' + (body + bytes([-sum(body) & 0xFF])).hex().upper() + '\r\n'
lines = []
for bank in range(0x0800, 0x0800 + 80):  # 80 banks of 64 KiB: 5 MiB of image
    lines.append(record(0, 4, bank.to_bytes(2, 'big')))
    for offset in range(0, 0x10000, 16):
        lines.append(record(offset, 0, bytes((bank + offset + i) & 0xFF for i in range(16))))
lines.append(record(0, 1, b''))
open(sys.argv[1], 'w', newline='').write(''.join(lines))
PY
export ORVO_SIM_STATE="$work/keyboard.sim"
measure() {
    status=0
    /usr/bin/time -f "%e s, %M KiB peak" "$orvoctl" --simulate "$@" >/dev/null 2>"$work/err" || status=$?
    printf '%-8s %s, exit status %s\n' "$1" "$(tail -n 1 "$work/err")" "$status"
}
echo "firmware file: $(stat -c %s "$work/fw.hex") bytes"
measure flash "$work/fw.hex"
measure version
measure read
echo "state files:"
ls -l "$work" | awk '/keyboard.sim/ {print "  " $5 " " $9}'
