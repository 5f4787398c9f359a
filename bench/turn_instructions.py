#!/usr/bin/env python3
"""Instructions per computer turn: the Release game under callgrind in a computer-only game,
driven as scripts/bench drives it, beside the minimal Qt program showing and answering one
information box a turn (the bench's baseline for that row). Instruction counts do not move with
the machine's load, so a change to a turn's drawing shows here when the bench's processor times
jitter; the count still moves by a few per cent from run to run with the X server's timing, so
take a few. Usage: bench/turn_instructions.py [BUILD [TURNS]] (build-bench and 20 turns unless
given); TORVIK_TURN_GAME names another build's game to measure against BUILD's baseline (such as
one of scripts/compare-screens' builds). Keeps the profiles in BUILD/turn-profile/ for
callgrind_annotate --inclusive=yes."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
TURNS = sys.argv[2] if len(sys.argv) > 2 else "20"
# run.py reads its build folder from the command line.
sys.argv = [sys.argv[0], BUILD]
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run as bench  # noqa: E402
from bench_probes import run, start, stop, window  # noqa: E402

OUT = os.path.join(BUILD, "turn-profile")


def counted(proc, name):
    """Counts the boxes' turns only: switched on once the program waits for its first box."""
    time.sleep(2)
    subprocess.run(["callgrind_control", "-i", "on", str(proc.pid)], stdout=subprocess.DEVNULL, check=False)
    run(os.path.join(BUILD, "box_turns"), "Information", TURNS)
    time.sleep(1)
    subprocess.run(["callgrind_control", "-d", str(proc.pid)], stdout=subprocess.DEVNULL, check=False)
    time.sleep(2)
    stop(proc)
    # Each dump holds the counts since the one before (the baseline ends by itself after its
    # boxes and writes the last one then).
    total = 0
    for f in os.listdir(OUT):
        if f == name or re.fullmatch(re.escape(name) + r"\.\d+", f):
            with open(os.path.join(OUT, f)) as data:
                total += max([int(line.split()[1]) for line in data if line.startswith("summary:")] or [0])
    return total


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    bench.DISPLAY.ensure()
    os.environ["LC_ALL"] = "C.UTF-8"
    work = tempfile.mkdtemp(prefix="torvik-turns-")
    grind = ["valgrind", "--tool=callgrind", "--instr-atstart=no"]
    try:
        wrapper = os.path.join(work, "game.sh")
        with open(wrapper, "w") as f:
            game_program = os.path.abspath(os.environ.get("TORVIK_TURN_GAME", bench.GAME))
            f.write(f"#!/bin/sh\nexec {' '.join(grind)} --callgrind-out-file={OUT}/game {game_program} \"$@\"\n")
        os.chmod(wrapper, 0o755)
        bench.GAME = wrapper
        play = os.path.join(work, "play")
        os.makedirs(play)
        proc, _ = bench.to_play_screen(play, computers_only=True)
        game = counted(proc, "game")
        base = start(grind + [f"--callgrind-out-file={OUT}/box", bench.BASE, "--boxes", TURNS], play)
        window("^Baseline$", 60)
        box = counted(base, "box")
    finally:
        bench.DISPLAY.stop()
        shutil.rmtree(work, ignore_errors=True)
    turns = int(TURNS)
    print(f"instructions per turn over {turns} turns: game {game / turns / 1e6:.2f} M, "
          f"a box a turn {box / turns / 1e6:.2f} M, ratio {game / max(box, 1):.2f}")
    return 0 if game and box else 1


if __name__ == "__main__":
    sys.exit(main())
