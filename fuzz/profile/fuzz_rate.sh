#!/usr/bin/env bash
# Execution rate of the XML fuzzers from their seed corpus: each runs SECONDS on a fresh corpus with inputs
# up to 1 MiB, as scripts/test runs them, and the rate is given per wall-clock second and per second of CPU
# time (the fair figure on a machine shared with other work), beside the machine's load average (1 minute) when each
# run began and ended, so that a rate can be read against what else the machine was doing. Fails when a fuzzer
# finds a fault or its rate per CPU second stays below MIN_RATE. Extra arguments go to libFuzzer, e.g.
# -len_control=0.
# Usage: fuzz/profile/fuzz_rate.sh [BIN_DIR [SECONDS [MIN_RATE]]] [-- libFuzzer flags]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$root/build/fuzz/bin}
seconds=${2:-60}
min_rate=${3:-2000}
shift $(($# < 3 ? $# : 3))
[ "${1:-}" = "--" ] && shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
load() { cut -d' ' -f1 /proc/loadavg; }
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(date +%F)"
for name in xml profile; do
    load_before=$(load)
    mkdir -p "$work/$name"
    start=$(date +%s.%N)
    /usr/bin/time -f "%U %S" -o "$work/time" "$bin/fuzz_$name" -max_total_time="$seconds" -max_len=1048576 \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" "$work/$name" "$root/fuzz/seeds/$name" \
        >"$work/$name.log" 2>&1
    result=$?
    wall=$(echo "$(date +%s.%N) - $start" | bc)
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    read -r user system <"$work/time"
    cpu=$(echo "$user + $system" | bc)
    per_wall=$(echo "${runs:-0} / $wall" | bc)
    per_cpu=$(echo "${runs:-0} / ($cpu + 0.001)" | bc)
    printf 'fuzz_%-8s exit %d  %9s runs  %5.0f s wall %6.1f s CPU  %6d/s wall  %6d/s CPU  load %s to %s  %s\n' \
        "$name" "$result" "${runs:-?}" "$wall" "$cpu" "$per_wall" "$per_cpu" "$load_before" "$(load)" \
        "$(grep -o 'corp: [^ ]*' "$work/$name.log" | tail -1)"
    if [ "$result" -ne 0 ]; then
        tail -40 "$work/$name.log"
        status=1
    elif [ "$per_cpu" -lt "$min_rate" ]; then
        echo "fuzz_$name: below $min_rate runs per CPU second"
        status=1
    fi
done
exit $status
