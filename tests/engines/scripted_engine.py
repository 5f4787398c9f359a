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
              second argument.
  slow        answers "done" or "free none" to every question ARG seconds after it
  stubborn    ignores SIGTERM, SIGHUP and SIGINT, starts `orphan ARG` as it greets, answers
              "done" or "free none", and sleeps on when its input ends or it is told to quit
  orphan      (started by stubborn) leaves the session with setsid(), ignores the same signals
              and sleeps; ARG only marks it for the test that looks for it
  noisy       writes ARG bytes to its standard error as it greets, then answers as slow 0 does
  snoop       at each question tries to read the file ARG and to write the file in its second
              argument, and answers "done" or "free none" when neither worked, a broken line
              saying what did otherwise"""

import os
import signal
import subprocess
import sys
import time


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def ignore_stops():
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(sig, signal.SIG_IGN)


def sleep_forever():
    while True:
        time.sleep(3600)


def snoop(secret, save):
    got = []
    try:
        with open(secret) as f:
            got.append("read " + f.read(40).strip())
    except OSError:
        pass
    try:
        with open(save, "w") as f:
            f.write("overwritten")
        got.append("wrote " + save)
    except OSError:
        pass
    return " ".join(got)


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
    arg = sys.argv[2] if len(sys.argv) > 2 else ""
    script = arg.split("|") if mode == "script" and arg else []
    record = sys.argv[3] if mode == "script" and len(sys.argv) > 3 else None
    if mode == "silent":
        time.sleep(60)
    if mode == "orphan":
        os.setsid()
        ignore_stops()
        sleep_forever()
    if mode == "stubborn":
        ignore_stops()
    try:
        for line in sys.stdin:
            words = line.split()
            if not words:
                continue
            if words[0] == "torvik":
                if mode == "stubborn":
                    subprocess.Popen([sys.executable, os.path.abspath(__file__), "orphan", arg],
                                     stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
                if mode == "noisy":
                    sys.stderr.write("n" * int(arg))
                    sys.stderr.flush()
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
                if mode in ("slow", "stubborn", "noisy", "snoop"):
                    if mode == "slow":
                        time.sleep(float(arg))
                    got = snoop(arg, sys.argv[3]) if mode == "snoop" else ""
                    say(got if got else "free none" if words[1] == "free" else "done")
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
                break
    except BrokenPipeError:
        pass
    if mode == "stubborn":
        sleep_forever()


if __name__ == "__main__":
    main()
