#!/usr/bin/env python3
"""Times each converter on a large sheet of its kind against the floor of any run.

The floor is what no converter can avoid: reading the sheet twice
(`cat SHEET SHEET > /dev/null`) and writing a file of the output's size
(`cat OUT > FILE`). Each round runs the floor and the program one after the other;
the report gives, per program, the median over the rounds of program time / floor
time, the medians of both times, and the peak resident memory (from
`/usr/bin/time -v`) above that of the same program started without arguments, next
to LineCount x 512 bytes.

Each bench/gen_<name>.py defines PROGRAM (a name or a list), generate(path), which
writes a large sheet, and CHECKSUMS, the SHA-256 of each program's output on that
sheet: a run that writes other bytes fails the benchmark. Standard input is
/dev/null, so a program that waits for the user goes on at once.

    python3 bench/bench.py [--build build/default] [--rounds 11] [name ...]
"""
import argparse
import hashlib
import importlib.util
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(helper, argv, output="/dev/null"):
    """Runs argv once with standard output on output; returns its seconds."""
    out = subprocess.run([helper, "-o", output] + argv, capture_output=True, text=True, check=True).stdout.split()
    if int(out[1]) != 0:
        sys.exit(f"{argv[0]} exited with {out[1]}")
    return float(out[0])


def peak_rss(argv):
    """Peak resident memory of one run of argv, in bytes."""
    report = subprocess.run(["/usr/bin/time", "-v"] + argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True).stderr
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", report).group(1)) * 1024


def sha256(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def kept_lines(path, keep_blank):
    count = 0
    with open(path, "rb") as sheet:
        for line in sheet:
            if not line.startswith(b"#") and (keep_blank or line not in (b"\n", b"\r\n")):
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
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()

    generators = sorted(f for f in os.listdir(HERE) if f.startswith("gen_") and f.endswith(".py"))
    rows = []
    failed = False
    with tempfile.TemporaryDirectory() as work:
        helper = os.path.join(work, "timed")
        subprocess.run(["c++", "-O2", "-o", helper, os.path.join(HERE, "timed.cpp")], check=True)
        for file in generators:
            module = load(os.path.join(HERE, file))
            programs = module.PROGRAM if isinstance(module.PROGRAM, list) else [module.PROGRAM]
            programs = [p for p in programs if not args.names or p in args.names]
            if not programs:
                continue
            sheet = os.path.join(work, file[4:-3] + ".txt")
            module.generate(sheet)
            for program in programs:
                binary = os.path.abspath(os.path.join(args.build, "bin", program))
                out = os.path.join(work, "out.bin")
                copy = os.path.join(work, "copy.bin")
                timed(helper, [binary, sheet, out])
                digest = sha256(out)
                if digest != module.CHECKSUMS[program]:
                    print(f"{program}: output checksum {digest}, expected {module.CHECKSUMS[program]}")
                    failed = True
                    continue
                ratios, times, floors = [], [], []
                for _ in range(args.rounds):
                    floor = timed(helper, ["/bin/cat", sheet, sheet]) + timed(helper, ["/bin/cat", out], copy)
                    seconds = timed(helper, [binary, sheet, out])
                    floors.append(floor)
                    times.append(seconds)
                    ratios.append(seconds / floor)
                budget = kept_lines(sheet, program == "textrecordconv") * 512
                memory = peak_rss([binary, sheet, out]) - peak_rss([binary])
                rows.append((program, os.path.getsize(sheet), os.path.getsize(out), statistics.median(times),
                             statistics.median(floors), statistics.median(ratios), memory, budget))

    print(f"{'program':<24}{'sheet MB':>9}{'out MB':>8}{'time ms':>9}{'floor ms':>10}{'ratio':>7}"
          f"{'peak MB':>9}{'lines*512 MB':>13}{'mem ratio':>10}")
    for program, size, written, seconds, floor, ratio, memory, budget in rows:
        print(f"{program:<24}{size / 1e6:>9.1f}{written / 1e6:>8.1f}{seconds * 1e3:>9.1f}{floor * 1e3:>10.1f}"
              f"{ratio:>7.2f}{memory / 1e6:>9.1f}{budget / 1e6:>13.1f}{memory / budget:>10.2f}")
    if failed:
        sys.exit("some outputs differ from their checksums")


if __name__ == "__main__":
    main()
