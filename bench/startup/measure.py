#!/usr/bin/env python3
"""Start-up of Orvo side by side with a bare Qt window of the same size, in the same run.

For each program: the time from starting the process to the end of its main window's first paint (the
program prints a marker then; Orvo with ORVO_TRACE_STARTUP=1), and its peak resident memory (VmHWM) at
that moment. Orvo runs against the simulated keyboard with a fresh state file. Runs alternate between the two
programs so that both see the same machine load; the first run of each is a warm-up and is not counted.
With --against-build, the Orvo of another build (an earlier commit's, say) runs in the same rounds, and the
ratios of this build's Orvo to it are printed too.

    bench/startup/measure.py                      # builds build/startup (Release) first
    bench/startup/measure.py --build-dir DIR --no-build --runs 20
    bench/startup/measure.py --build-dir DIR --no-build --against-build OLD_DIR

With --keycaps it measures the main window instead with the factory table, with every key reassigned (each
key cap then paints its meaning) and with every key playing a macro named by 1 MiB, started as the program starts
it, and holds the second to at most KEYCAPS_TARGET_RATIO times the first, the third to LONG_NAMES_TARGET_RATIO.
"""
import argparse
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MARKER = b"orvo: first paint"
TARGET_RATIO = 1.5
KEYCAPS_TARGET_RATIO = 1.1
LONG_NAMES_TARGET_RATIO = 1.5


def peak_memory_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    raise RuntimeError("no VmHWM in /proc/%d/status" % pid)


def run_once(command, env, timeout):
    start = time.perf_counter()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        ready, _, _ = select.select([process.stdout], [], [], timeout)
        line = process.stdout.readline() if ready else b""
        elapsed_ms = (time.perf_counter() - start) * 1000.0
        if MARKER not in line:
            raise RuntimeError("%s did not report its first paint" % command[0])
        return elapsed_ms, peak_memory_mib(process.pid)
    finally:
        process.kill()
        process.wait()


def measure_keycaps(bin_dir, args):
    window = os.path.join(bin_dir, "orvo_bench_keycaps_window")
    programs = {"factory table": [window], "every key reassigned": [window, "--reassigned"],
                "every key named by 1 MiB": [window, "--long-names"]}
    with tempfile.TemporaryDirectory() as state:
        env = dict(os.environ)
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        envs = {name: dict(env, ORVO_SIM_STATE=os.path.join(state, "%d.sim" % n)) for n, name in enumerate(programs)}
        results = {name: [] for name in programs}
        for run in range(args.runs + 1):
            order = list(programs) if run % 2 == 0 else list(reversed(list(programs)))
            for name in order:
                sample = run_once(programs[name], envs[name], args.timeout)
                if run > 0:
                    results[name].append(sample)
    print("platform: %s, %d runs each (median, min)" % (env["QT_QPA_PLATFORM"], args.runs))
    print("| Main window | First paint (ms) | Peak memory (MiB) |")
    print("|---|---|---|")
    medians = {}
    for name, samples in results.items():
        times = [t for t, _ in samples]
        medians[name] = statistics.median(times)
        print("| %s | %.1f (min %.1f) | %.1f |" % (name, medians[name], min(times),
                                                  statistics.median([m for _, m in samples])))
    met = True
    for name, target in (("every key reassigned", KEYCAPS_TARGET_RATIO),
                         ("every key named by 1 MiB", LONG_NAMES_TARGET_RATIO)):
        ratio = medians[name] / medians["factory table"]
        print("ratio %s / factory table: %.3f; target at most %.1f: %s" % (
            name, ratio, target, "met" if ratio <= target else "not met"))
        met = met and ratio <= target
    return 0 if met else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default=os.path.join(ROOT, "build", "startup"))
    parser.add_argument("--no-build", action="store_true", help="use the programs already built")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--against-build", help="a build folder whose Orvo to measure alongside (not built here)")
    parser.add_argument("--keycaps", action="store_true",
                        help="the main window with the factory table against every key reassigned")
    args = parser.parse_args()

    if not args.no_build:
        subprocess.run(["cmake", "-S", ROOT, "-B", args.build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DORVO_BENCH=ON"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", args.build_dir, "--target", "Orvo", "orvo_bench_bare_window",
                        "orvo_bench_keycaps_window", "-j", "2"], check=True, stdout=subprocess.DEVNULL)
    bin_dir = os.path.join(args.build_dir, "bin")
    if args.keycaps:
        return measure_keycaps(bin_dir, args)

    with tempfile.TemporaryDirectory() as state:
        env = dict(os.environ)
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        env["ORVO_SIMULATE"] = "1"
        env["ORVO_TRACE_STARTUP"] = "1"
        # The peer of the target is the bare window; the one with a line of text shows what drawing any text
        # costs on its own.
        programs = {
            "Orvo": [os.path.join(bin_dir, "Orvo")],
            "bare Qt window": [os.path.join(bin_dir, "orvo_bench_bare_window")],
            "bare Qt window with text": [os.path.join(bin_dir, "orvo_bench_bare_window"), "--text"],
        }
        other = "Orvo of %s" % args.against_build
        if args.against_build:
            programs[other] = [os.path.join(args.against_build, "bin", "Orvo")]
        # Each program keeps a simulated keyboard of its own: one build must not read another's state file.
        envs = {name: dict(env, ORVO_SIM_STATE=os.path.join(state, "%d.sim" % n)) for n, name in enumerate(programs)}
        results = {name: [] for name in programs}
        for run in range(args.runs + 1):
            order = list(programs) if run % 2 == 0 else list(reversed(list(programs)))  # same load for all
            for name in order:
                sample = run_once(programs[name], envs[name], args.timeout)
                if run > 0:
                    results[name].append(sample)

    print("platform: %s, %d runs each (median, min)" % (env["QT_QPA_PLATFORM"], args.runs))
    print("| Program | First paint (ms) | Peak memory (MiB) |")
    print("|---|---|---|")
    medians = {}
    for name, samples in results.items():
        times = [t for t, _ in samples]
        memory = [m for _, m in samples]
        medians[name] = (statistics.median(times), statistics.median(memory))
        print("| %s | %.1f (min %.1f) | %.1f |" % (name, medians[name][0], min(times), medians[name][1]))
    for name in ("bare Qt window", "bare Qt window with text") + ((other,) if args.against_build else ()):
        print("ratio Orvo / %s: time %.2f, memory %.2f" % (name, medians["Orvo"][0] / medians[name][0],
                                                         medians["Orvo"][1] / medians[name][1]))
    time_ratio = medians["Orvo"][0] / medians["bare Qt window"][0]
    memory_ratio = medians["Orvo"][1] / medians["bare Qt window"][1]
    print("target: at most %.1f times the bare Qt window: %s" % (
        TARGET_RATIO, "met" if time_ratio <= TARGET_RATIO and memory_ratio <= TARGET_RATIO else "not met"))
    return 0 if time_ratio <= TARGET_RATIO and memory_ratio <= TARGET_RATIO else 1


if __name__ == "__main__":
    sys.exit(main())
