#!/usr/bin/env python3
"""Times each converter against the least that any converter has to do.

    python3 bench/bench.py [--build build/default] [--rounds 15] [--small-runs 200]
                           [--instructions] [name ...]

Names pick programs (all by default). Every time is wall clock, taken by the helper
bench/timed.cpp around fork, exec and wait of one command, with standard input on
/dev/null and standard output on /dev/null or a file the child opens before it
starts the program. All files live in one temporary folder, on one file system.

Large sheets. Each bench/gen_<name>.py defines PROGRAM (a name or a list),
generate(path) and generate_other(path), which write a large sheet and a second one
of the same kind with other field shapes, and CHECKSUMS / CHECKSUMS_OTHER, the
SHA-256 of each program's output on them. For every program and both sheets, one
round (untimed, to make the files) and then --rounds rounds each run, in this order:

  program          PROGRAM SHEET OUT
  safe floor       cat SHEET SHEET > /dev/null; cat OUT > FILE.tmp; mv FILE.tmp FILE
  truncating floor cat SHEET SHEET > /dev/null; cat OUT > TRUNC

OUT, FILE and TRUNC exist from the round before, all of the output's size. A converter
reads its sheet twice and replaces an existing output by a new file renamed over it;
the safe floor does exactly that much I/O in the same way (reading the sheet twice,
writing a new file of the output's bytes, renaming it over an older one, whose blocks
the rename frees) and no conversion. The truncating floor writes over the old file in
place instead, which costs less here; it shows what the safe way of replacing costs.
Each floor is the sum of its commands, each started by the helper like the program:
the floors pay a process start-up per command as the program pays one for itself.
The table gives, per program and sheet, the median over the rounds of the per-round
ratio program / safe floor with its interquartile range and its minimum and maximum,
the median per-round ratio program / truncating floor, the median times, and the
peak resident memory (from /usr/bin/time -v) of one run above that of the same
program started without arguments, next to LineCount x 512 bytes. The output is
checked against its checksum after the first round and after the last; a mismatch
fails the run.

Small sheets. Every program converts its shipped example, examples/<program>.txt,
--small-runs times, each run followed by one of a floor built for that example:
bench/floor.c compiled with `cc -O2` together with a header holding the bytes the
program wrote for the example, so the floor makes the system calls a converter cannot
do without (open the sheet, read it to its end, seek back, read it to its end again,
close it; open OUT.tmp with O_CREAT|O_EXCL, write the bytes, close it, rename it over
the older output) and reads nothing the converter does not. The floor's output is
checked against the program's. The console messages and the wait for a word on
standard input go to /dev/null and are left out of the floor. The table gives the
median times and the median and interquartile range of the per-run ratios program /
floor, each program run paired with the floor run after it.

--instructions also runs each program once per large sheet under callgrind and
gives the instructions it executed (valgrind's "Collected" count), a measure that
does not move with the machine's load.
"""
import argparse
import hashlib
import importlib.util
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)  # the generators share bench/shapes.py
EXAMPLES = os.path.join(os.path.dirname(HERE), "examples")


def at_least(smallest):
    def parse(text):
        value = int(text)
        if value < smallest:
            raise argparse.ArgumentTypeError(f"must be {smallest} or more")
        return value
    return parse


def load(path):
    found = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def generators():
    """(module, its programs) for each bench/gen_*.py, in name order."""
    for file in sorted(f for f in os.listdir(HERE) if f.startswith("gen_") and f.endswith(".py")):
        module = load(os.path.join(HERE, file))
        yield module, module.PROGRAM if isinstance(module.PROGRAM, list) else [module.PROGRAM]


def compile_helper(work):
    helper = os.path.join(work, "timed")
    subprocess.run(["c++", "-O2", "-o", helper, os.path.join(HERE, "timed.cpp")], check=True)
    return helper


def timed(helper, rounds, commands):
    """Runs the commands, each an (output or None, argv), one after the other, rounds
    times; returns per round the list of each command's seconds."""
    argv = [helper, "-n", str(rounds)]
    for i, (output, command) in enumerate(commands):
        argv += (["--"] if i else []) + (["-o", output] if output else []) + command
    done = subprocess.run(argv, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"timing failed: {done.stderr.strip()}")
    return [[float(t) for t in line.split()] for line in done.stdout.splitlines()]


def peak_rss(argv):
    """Peak resident memory of one run of argv, in bytes."""
    report = subprocess.run(["/usr/bin/time", "-v"] + argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True).stderr
    return int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", report).group(1)) * 1024


def instructions(argv):
    """Instructions one run of argv executes, as callgrind counts them."""
    report = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + argv,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            text=True).stderr
    return int(re.search(r"Collected : (\d+)", report).group(1))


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


def spread(values):
    """Median, first and third quartile, minimum and maximum."""
    q1, median, q3 = statistics.quantiles(values, n=4)
    return statistics.median(values), q1, q3, min(values), max(values)


def check(program, label, out, expected):
    digest = sha256(out)
    if digest != expected:
        print(f"{program} ({label} sheet): output checksum {digest}, expected {expected}", file=sys.stderr)
        return False
    return True


def bench_large(helper, work, binary, sheet, rounds):
    """Rounds of the program and both floors on one sheet; leaves the output in work/out.bin.
    Returns the per-round seconds of the program, the safe and the truncating floor."""
    cat, mv = shutil.which("cat"), shutil.which("mv")
    out, safe, trunc = (os.path.join(work, name) for name in ("out.bin", "safe.bin", "trunc.bin"))
    commands = [
        (None, [binary, sheet, out]),
        (None, [cat, sheet, sheet]), (safe + ".tmp", [cat, out]), (None, [mv, safe + ".tmp", safe]),
        (None, [cat, sheet, sheet]), (trunc, [cat, out]),
    ]
    times = timed(helper, rounds, commands)
    return [t[0] for t in times], [sum(t[1:4]) for t in times], [sum(t[4:6]) for t in times]


def large_rows(helper, work, selected, rounds, count_instructions):
    rows, ok = [], True
    for module, programs in generators():
        programs = [p for p in programs if p in selected]
        if not programs:
            continue
        stem = module.__name__[4:]
        sheets = []
        for label, generate, checksums in (("main", module.generate, module.CHECKSUMS),
                                           ("other", module.generate_other, module.CHECKSUMS_OTHER)):
            path = os.path.join(work, f"{stem}-{label}.txt")
            generate(path)
            sheets.append((label, path, checksums))
        for program in programs:
            binary = selected[program]
            baseline = peak_rss([binary])
            for label, sheet, checksums in sheets:
                out = os.path.join(work, "out.bin")
                bench_large(helper, work, binary, sheet, 1)
                if not check(program, label, out, checksums[program]):
                    ok = False
                    continue
                times, safe, trunc = bench_large(helper, work, binary, sheet, rounds)
                ok = check(program, label, out, checksums[program]) and ok
                row = {
                    "program": program, "sheet": label,
                    "in": os.path.getsize(sheet), "out": os.path.getsize(out),
                    "time": statistics.median(times), "safe": statistics.median(safe),
                    "trunc": statistics.median(trunc),
                    "ratio": spread([p / f for p, f in zip(times, safe)]),
                    "trunc ratio": statistics.median(p / f for p, f in zip(times, trunc)),
                    "memory": peak_rss([binary, sheet, out]) - baseline,
                    "budget": kept_lines(sheet, program == "textrecordconv") * 512,
                }
                if count_instructions:
                    row["instructions"] = instructions([binary, sheet, os.path.join(work, "callgrind.bin")])
                rows.append(row)
    return rows, ok


def compile_floor(folder, expected):
    """Builds bench/floor.c into folder/floor with expected as the bytes it writes."""
    lines = [", ".join(f"0x{b:02x}" for b in expected[i:i + 16]) for i in range(0, len(expected), 16)]
    with open(os.path.join(folder, "expected.h"), "w") as header:
        header.write(f"#define EXPECTED_SIZE {len(expected)}u\n")
        header.write("static const unsigned char expected[EXPECTED_SIZE + 1] = {\n  ")
        header.write(",\n  ".join(lines + ["0"]) + "\n};\n")
    floor = os.path.join(folder, "floor")
    subprocess.run(["cc", "-O2", "-I", folder, "-o", floor, os.path.join(HERE, "floor.c")], check=True)
    return floor


def small_row(helper, work, program, binary, runs):
    folder = os.path.join(work, "small", program)
    os.makedirs(folder)
    example = os.path.join(EXAMPLES, program + ".txt")
    out, floor_out = os.path.join(folder, "out.bin"), os.path.join(folder, "floor.bin")
    timed(helper, 1, [(None, [binary, example, out])])
    with open(out, "rb") as file:
        expected = file.read()
    floor = compile_floor(folder, expected)
    timed(helper, 1, [(None, [floor, example, floor_out])])
    if sha256(floor_out) != sha256(out):
        sys.exit(f"{program}: the floor wrote other bytes than the program")
    times = timed(helper, runs, [(None, [binary, example, out]), (None, [floor, example, floor_out])])
    if sha256(out) != sha256(floor_out):
        sys.exit(f"{program}: the output of the example changed between runs")
    return {
        "program": program, "out": len(expected),
        "time": statistics.median(t[0] for t in times), "floor": statistics.median(t[1] for t in times),
        "ratio": spread([t[0] / t[1] for t in times]),
    }


def print_large(rows):
    counted = any("instructions" in row for row in rows)
    print(f"{'program':<22}{'sheet':<6}{'in MB':>6}{'out B':>10}{'ms':>7}{'safe ms':>8}{'trunc ms':>9}"
          f"{'/safe':>7}{'IQR':>11}{'min-max':>12}{'/trunc':>7}{'peak MB':>8}{'lines*512':>10}{'mem':>6}"
          + (f"{'Ginstr':>8}" if counted else ""))
    for r in rows:
        median, q1, q3, low, high = r["ratio"]
        print(f"{r['program']:<22}{r['sheet']:<6}{r['in'] / 1e6:>6.1f}{r['out']:>10}{r['time'] * 1e3:>7.1f}"
              f"{r['safe'] * 1e3:>8.1f}{r['trunc'] * 1e3:>9.1f}{median:>7.2f}{f'{q1:.2f}-{q3:.2f}':>11}"
              f"{f'{low:.2f}-{high:.2f}':>12}{r['trunc ratio']:>7.2f}{r['memory'] / 1e6:>8.1f}"
              f"{r['budget'] / 1e6:>10.1f}{r['memory'] / r['budget']:>6.2f}"
              + (f"{r['instructions'] / 1e9:>8.3f}" if counted else ""))


def print_small(rows, runs):
    print(f"{'program':<22}{'out B':>6}{'runs':>6}{'ms':>7}{'floor ms':>9}{'ratio':>7}{'IQR':>11}{'min-max':>12}")
    for r in rows:
        median, q1, q3, low, high = r["ratio"]
        print(f"{r['program']:<22}{r['out']:>6}{runs:>6}{r['time'] * 1e3:>7.3f}{r['floor'] * 1e3:>9.3f}"
              f"{median:>7.2f}{f'{q1:.2f}-{q3:.2f}':>11}{f'{low:.2f}-{high:.2f}':>12}")


def main():
    parser = argparse.ArgumentParser(description="Times the converters against their floors.")
    parser.add_argument("--build", default="build/default")
    parser.add_argument("--rounds", type=at_least(15), default=15, help="rounds per large sheet (15 or more)")
    parser.add_argument("--small-runs", type=at_least(100), default=200, help="runs per example (100 or more)")
    parser.add_argument("--instructions", action="store_true", help="count instructions under callgrind")
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()

    programs = [p for _, group in generators() for p in group]
    unknown = sorted(set(args.names) - set(programs))
    if unknown:
        parser.error(f"no such program: {', '.join(unknown)}; there are {', '.join(programs)}")
    selected = {p: os.path.abspath(os.path.join(args.build, "bin", p))
                for p in programs if not args.names or p in args.names}

    with tempfile.TemporaryDirectory() as work:
        helper = compile_helper(work)
        large, ok = large_rows(helper, work, selected, args.rounds, args.instructions)
        small = [small_row(helper, work, p, binary, args.small_runs) for p, binary in selected.items()]

    print(f"Large sheets, {args.rounds} rounds: program / safe floor (cat SHEET SHEET; cat OUT > FILE.tmp;"
          f" mv FILE.tmp FILE), / truncating floor (cat SHEET SHEET; cat OUT > FILE)")
    print_large(large)
    print()
    print(f"Small sheets (examples/<program>.txt), {args.small_runs} runs: program / floor built from bench/floor.c")
    print_small(small, args.small_runs)
    if not ok:
        sys.exit("some outputs differ from their checksums")


if __name__ == "__main__":
    main()
