#!/usr/bin/env python3
"""Engines that misbehave on purpose, for the host's tests: `scripted_engine.py MODE [ARG]`.

MODE names what it does when first asked for a decision (until then it greets and listens):
  sleep       sleeps for a minute
  crash       kills itself with SIGSEGV
  exit        ends at once
  overlong    writes an endless line
  flood       writes "done" lines without end
  garbage     writes binary bytes and a newline
  unasked     writes a decision nobody asked for, then answers the next question
  closed      closes its input, answers "done" and sleeps (the host's next write meets a closed pipe)
  deaf        never reads again after the greeting, sleeps
  spawn       starts a sleeping process of its own, then sleeps
  silent      never greets (sleeps from the start)
  version     greets with another version
  fds         answers "done" when the descriptor ARG is not open in it, and a broken line when it is
  script      answers the questions in turn with ARG's lines (separated by '|'), then "done" or
              "free none"; every "refused" line it receives is written to the file in MODE's
              second argument."""

import os
import signal
import subprocess
import sys
import time


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def misbehave(mode):
    if mode == "sleep" or mode == "deaf":
        time.sleep(60)
    elif mode == "crash":
        os.kill(os.getpid(), signal.SIGSEGV)
    elif mode == "exit":
        sys.exit(3)
    elif mode == "overlong":
        while True:
            sys.stdout.write("x" * 65536)
    elif mode == "flood":
        while True:
            sys.stdout.write("done\n" * 4096)
    elif mode == "garbage":
        sys.stdout.buffer.write(b"\x00\xff\xfe sell \x01\x02\n")
        sys.stdout.flush()
        time.sleep(60)
    elif mode == "closed":
        os.close(0)
        say("done")
        time.sleep(60)
    elif mode == "spawn":
        subprocess.Popen(["sleep", "60"])
        time.sleep(60)


def main():
    mode = sys.argv[1]
    script = sys.argv[2].split("|") if mode == "script" and len(sys.argv) > 2 and sys.argv[2] else []
    record = sys.argv[3] if mode == "script" and len(sys.argv) > 3 else None
    if mode == "silent":
        time.sleep(60)
    try:
        for line in sys.stdin:
            words = line.split()
            if not words:
                continue
            if words[0] == "torvik":
                say("torvik 2" if mode == "version" else "torvik 1")
                if mode == "deaf":
                    misbehave(mode)
            elif words[0] == "ask":
                if mode == "fds":
                    try:
                        os.fstat(int(sys.argv[2]))
                        say("inherited %s" % sys.argv[2])
                    except OSError:
                        say("free none" if words[1] == "free" else "done")
                    continue
                if mode == "unasked":
                    say("done")
                    say("done")
                    mode = "script"
                    continue
                if mode != "script":
                    misbehave(mode)
                    return
                if script:
                    say(script.pop(0))
                else:
                    say("free none" if words[1] == "free" else "done")
            elif words[0] == "refused" and record:
                with open(record, "a") as f:
                    f.write(line)
            elif words[0] == "quit":
                return
    except BrokenPipeError:
        pass


if __name__ == "__main__":
    main()
