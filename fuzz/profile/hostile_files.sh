#!/usr/bin/env bash
# Time and peak memory of `orvoctl show` on hostile profiles, each generated here: the bounds that a test
# cannot measure. Usage: fuzz/profile/hostile_files.sh [path/to/orvoctl]
set -uo pipefail
orvoctl=$(realpath "${1:-build/release/bin/orvoctl}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
head='<?xml version="1.0" encoding="UTF-8"?><Orvo>'
python3 - "$head" <<'PY'
import sys
head = sys.argv[1]
open("deep.prf", "w").write(head + "<PredefinedMacro>" + "<List><x>" * 13000 + "</x></List>" * 13000 +
                            "</PredefinedMacro></Orvo>")
open("stray.prf", "w").write(head + "<CurrentSettings>" + "<a>" * 65535 + "</b>" * 200000 + "</CurrentSettings></Orvo>")
for name, mib in (("elements-16M.prf", 16), ("elements-255M.prf", 255), ("elements-300M.prf", 300)):
    with open(name, "w") as f:
        f.write(head)
        f.write("<a/>" * (mib << 18))
        f.write("</Orvo>")
PY
mkfifo fifo.prf
run() {
    local what=$1 file=$2
    /usr/bin/time -f "%e s, %M KB peak" -o time.txt timeout 60 "$orvoctl" show "$file" >/dev/null 2>err.txt
    local status=$?
    printf '%-22s %10s bytes  exit %3d  %s  %s\n' "$what" "$(stat -Lc %s "$file" 2>/dev/null || echo -)" "$status" \
        "$(tail -1 time.txt)" "$(head -c 100 err.txt | head -1)"
}
run "deep lists" deep.prf
run "stray end tags" stray.prf
run "16 MiB of <a/>" elements-16M.prf
run "255 MiB of <a/>" elements-255M.prf
run "300 MiB of <a/>" elements-300M.prf
run "/dev/zero" /dev/zero
run "FIFO without writer" fifo.prf
