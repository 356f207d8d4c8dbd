#!/usr/bin/env python3
"""Times each converter on a large sheet of its kind against `cat SHEET SHEET`.

Each bench/gen_<name>.py defines PROGRAM (a program name or a list of them) and
generate(path), which writes a large sheet. For every program this prints the best
wall time of a few runs, the ratio to `cat SHEET SHEET > /dev/null` of the same
sheet measured in the same run, and the peak resident memory above the baseline of
the same program started without arguments, next to LineCount x 512 bytes, and
the size of the output the program wrote. Standard input is
/dev/null, so a program that waits for the user goes on at once.

    python3 bench/bench.py [--build build/default] [--runs 5] [name ...]
"""
import argparse
import importlib.util
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def measure(peak, argv):
    """Runs argv once; returns (seconds, peak RSS in bytes, exit status)."""
    out = subprocess.run([peak] + argv, capture_output=True, text=True, check=True).stdout.split()
    return float(out[0]), int(out[1]), int(out[2])


def best(peak, argv, runs):
    results = [measure(peak, argv) for _ in range(runs)]
    return min(r[0] for r in results), max(r[1] for r in results), results[-1][2]


def kept_lines(path):
    count = 0
    with open(path, "rb") as sheet:
        for line in sheet:
            if not line.startswith(b"#") and line not in (b"\n", b"\r\n"):
                count += 1
    return count


def load(path):
    found = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/default")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()

    generators = sorted(f for f in os.listdir(HERE) if f.startswith("gen_") and f.endswith(".py"))
    rows = []
    with tempfile.TemporaryDirectory() as work:
        peak = os.path.join(work, "peak")
        subprocess.run(["c++", "-O2", "-o", peak, os.path.join(HERE, "peak.cpp")], check=True)
        for file in generators:
            module = load(os.path.join(HERE, file))
            programs = module.PROGRAM if isinstance(module.PROGRAM, list) else [module.PROGRAM]
            programs = [p for p in programs if not args.names or p in args.names]
            if not programs:
                continue
            sheet = os.path.join(work, file[4:-3] + ".txt")
            module.generate(sheet)
            size = os.path.getsize(sheet)
            lines = kept_lines(sheet)
            cat_time, _, _ = best(peak, ["/bin/cat", sheet, sheet], args.runs)
            for program in programs:
                binary = os.path.abspath(os.path.join(args.build, "bin", program))
                _, baseline, _ = best(peak, [binary], 1)
                seconds, resident, status = best(peak, [binary, sheet, os.path.join(work, "out.bin")], args.runs)
                if status != 0:
                    sys.exit(f"{program} exited with {status} on its benchmark sheet")
                written = os.path.getsize(os.path.join(work, "out.bin"))
                rows.append((program, size, lines, written, seconds, cat_time, resident - baseline, lines * 512))

    print(f"{'program':<24}{'sheet MB':>9}{'lines':>7}{'out MB':>8}{'time ms':>9}{'cat ms':>8}{'ratio':>7}"
          f"{'peak MB':>9}{'lines*512 MB':>13}{'mem ratio':>10}")
    for program, size, lines, written, seconds, cat_time, peak, budget in rows:
        print(f"{program:<24}{size / 1e6:>9.1f}{lines:>7}{written / 1e6:>8.1f}{seconds * 1e3:>9.1f}{cat_time * 1e3:>8.1f}"
              f"{seconds / cat_time:>7.2f}{peak / 1e6:>9.1f}{budget / 1e6:>13.1f}"
              f"{(peak / budget if budget else 0):>10.2f}")


if __name__ == "__main__":
    main()
