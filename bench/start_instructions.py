#!/usr/bin/env python3
"""Instructions from the program's first one to its first window shown (the end of the first
copy of its drawing to the screen): the Release game's intro beside the minimal Qt window (the
bench's baseline for its start-up rows), each under callgrind, the dynamic loader included. The processor times of the bench's start-up rows jitter
by a fifth on a shared machine; these counts do not, and they say where the difference lies (the
loader binding libraries, fonts, the first paint): the profiles stay in BUILD/start-profile/ for
callgrind_annotate --inclusive=yes. Usage: bench/start_instructions.py [BUILD [RUNS]] (build-bench
and 3 runs of each unless given); prints the median of each and their ratio."""

import os
import re
import shutil
import statistics
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
RUNS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
# run.py reads its build folder from the command line.
sys.argv = [sys.argv[0], BUILD]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run as bench  # noqa: E402
from bench_probes import clear, start, stop, window  # noqa: E402

OUT = os.path.join(BUILD, "start-profile")


def counted(program, title, name, folder):
    """Runs `program` under callgrind until its window `title` is up and ends it; returns the
    instructions up to the end of its first flush to the screen (callgrind's first dump)."""
    clear(folder)
    out = os.path.join(OUT, name)
    proc = start(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", "--dump-after=QBackingStore::flush*",
                  program], folder)
    try:
        window(title, 120)
        time.sleep(2)
    finally:
        stop(proc)
    dumps = sorted(f for f in os.listdir(OUT) if re.fullmatch(re.escape(name) + r"\.\d+", f))
    if not dumps:
        return 0
    with open(os.path.join(OUT, dumps[0])) as data:
        return max([int(line.split()[1]) for line in data if line.startswith("summary:")] or [0])


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    bench.DISPLAY.ensure()
    os.environ["LC_ALL"] = "C.UTF-8"
    work = tempfile.mkdtemp(prefix="torvik-start-")
    game, base = [], []
    try:
        for n in range(RUNS):
            game.append(counted(bench.GAME, "^Торвик - введение$", f"game{n}", work))
            base.append(counted(bench.BASE, "^Baseline$", f"base{n}", work))
    finally:
        bench.DISPLAY.stop()
        shutil.rmtree(work, ignore_errors=True)
    if not all(game) or not all(base):
        print("start-up instructions: could not be measured")
        return 1
    g, b = statistics.median(game), statistics.median(base)
    print(f"instructions to the first window, median of {RUNS}: game {g / 1e6:.1f} M, "
          f"minimal Qt window {b / 1e6:.1f} M, ratio {g / b:.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
