#!/usr/bin/env python3
"""Whole games over the loopback with network seats, and the faults a room must survive.

Usage: net_test.py SELFPLAY PEER CASE [ARGS...]
  digest SEATS AS GAMES SEED   the host's trace equals the local game's with each R played by AS
                               (W: the window's table, its keypad pressed for S; its ends must be the host's)
  killed                       a client killed at its question rejoins at the same question and roll
  intruder MODE                a misbehaving client is refused or cut off and the game finishes
  restart                      a host killed after move 10 resumes there and its clients rejoin
Every process is bounded in time; ports are taken free by the host itself (port 0).
"""
import os
import re
import signal
import subprocess
import sys
import threading
import time

SELFPLAY, PEER, CASE = sys.argv[1], sys.argv[2], sys.argv[3]
ARGS = sys.argv[4:]
LIMIT = 240  # seconds for any one process


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


class Proc:
    """A child whose standard output and error are collected line by line as they come."""

    def __init__(self, argv, cwd=None):
        self.argv = argv
        self.p = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd=cwd)
        self.out, self.err = [], []
        self.cond = threading.Condition()
        for stream, sink in ((self.p.stdout, self.out), (self.p.stderr, self.err)):
            threading.Thread(target=self._pump, args=(stream, sink), daemon=True).start()

    def _pump(self, stream, sink):
        for line in stream:
            with self.cond:
                sink.append(line.rstrip("\n"))
                self.cond.notify_all()
        with self.cond:
            sink.append(None)
            self.cond.notify_all()

    def wait_line(self, sink, pattern, timeout=60):
        """The first line of `sink` matching `pattern`, waiting for it."""
        deadline = time.time() + timeout
        rx = re.compile(pattern)
        with self.cond:
            while True:
                for line in sink:
                    if line is not None and rx.search(line):
                        return line
                if None in sink or time.time() > deadline:
                    fail("%s: no line like %r in:\n%s\n--- stderr:\n%s" % (
                        os.path.basename(self.argv[0]), pattern, "\n".join(l for l in self.out if l),
                        "\n".join(l for l in self.err if l)[-3000:]))
                self.cond.wait(0.2)

    def finish(self, timeout=LIMIT):
        try:
            rc = self.p.wait(timeout)
        except subprocess.TimeoutExpired:
            self.p.kill()
            fail("%s did not finish in time" % " ".join(self.argv))
        with self.cond:
            while self.out[-1:] != [None] or self.err[-1:] != [None]:
                self.cond.wait(0.2)
        return rc

    def kill(self):
        self.p.send_signal(signal.SIGKILL)
        self.p.wait()

    def text(self):
        return "\n".join(l for l in self.out if l is not None)


def host(seats, games, seed, extra=(), cwd=None, listen="127.0.0.1:0"):
    h = Proc([SELFPLAY, "--host", listen, "--seats", seats, "--games", str(games), "--seed", str(seed), "--trace"]
             + list(extra), cwd=cwd)
    code = h.wait_line(h.out, r"^code: ").split()[1]
    if h.out[0] != "code: " + code:
        fail("the code is not the host's first line: %r" % h.out[0])
    port = h.wait_line(h.out, r"^port: ").split()[1]
    return h, code, port


def join(port, code, seat, kind="S", extra=()):
    return Proc([SELFPLAY, "--join", "127.0.0.1:" + port, "--code", code, "--seat", str(seat), "--as", kind]
                + list(extra))


def trace_of(text, played):
    """The turns and ends of a trace, each R read as the kind that played it."""
    body = text[:text.index("games ")] if "games " in text else text
    body = "\n".join(l for l in body.split("\n") if l.startswith("{"))
    return body.replace('"kind": "R"', '"kind": "%s"' % played)


def local_trace(seats, games, seed):
    r = subprocess.run([SELFPLAY, "--seats", seats, "--games", str(games), "--seed", str(seed), "--trace"],
                       capture_output=True, text=True, timeout=LIMIT)
    if r.returncode != 0:
        fail("local selfplay failed: " + r.stderr)
    return trace_of(r.stdout, "?")


def check_host_ok(h, games):
    rc = h.finish()
    text = h.text()
    if rc != 0 or not re.search(r"games %d, turns \d+, invariant violations 0" % games, text):
        fail("the host did not finish its games (%d):\n%s\n%s" % (rc, text[-2000:], "\n".join(l for l in h.err if l)[-2000:]))
    return text


def case_digest():
    seats, played, games, seed = ARGS[0], ARGS[1], int(ARGS[2]), int(ARGS[3])
    h, code, port = host(seats, games, seed)
    clients = [join(port, code, k, played) for k, c in enumerate(seats) if c == "R"]
    for c in clients:
        if c.finish() != 0:
            fail("a client failed: " + "\n".join(l for l in c.err if l))
        c.wait_line(c.out, r"^games %d$" % games)
        if played == "W":
            c.wait_line(c.out, r"^same tables %d$" % games)
    text = check_host_ok(h, games)
    if "handed to the computer 0" not in text or "handed to the computer 1" in text:
        fail("a network seat was handed to the computer:\n" + text[-500:])
    # The window's table decides as "Компьютер+" does, through the keypad.
    kind = "S" if played == "W" else played
    remote = trace_of(text, kind)
    local = local_trace(seats.replace("R", kind), games, seed)
    if len(local) < 1000 or remote != local:
        fail("seats %s over the network differ from %s played here" % (seats, seats.replace("R", kind)))
    print("same %d turns over the network as here" % remote.count('"turn"'))


def last_question(lines):
    """The last position and ask a client was sent."""
    pos = ask = None
    for line in lines:
        if line and line.startswith("position "):
            pos = line
        if line and line.startswith("ask "):
            ask = line
    return pos, ask


def case_killed():
    h, code, port = host("SR", 1, 11, ["--away", "60"])
    peer = Proc([PEER, "hold", "127.0.0.1", port, code, "1"])
    token = peer.wait_line(peer.out, r"^token: ").split()[1]
    peer.wait_line(peer.out, r"^ask free$")
    time.sleep(0.3)  # whatever else the host sends goes nowhere now
    before = last_question(peer.out)
    peer.kill()
    h.wait_line(h.err, r"seat 1: (left|away)")
    c = join(port, code, 1, "S", ["--token", token, "--echo"])
    c.wait_line(c.out, r"^ask free$")
    # The table as the turn began comes first; the question is the position right before the ask.
    lines = [l for l in c.out if l]
    at = next(i for i, l in enumerate(lines) if l.startswith("ask "))
    first_ask = lines[at]
    first_pos = lines[at - 1]
    if (first_pos, first_ask) != before:
        fail("the rejoined seat was asked\n%s\n%s\ninstead of\n%s\n%s" % (first_pos, first_ask, before[0], before[1]))
    if " roll none " in first_pos:
        fail("the question held no roll: " + first_pos)
    if c.finish() != 0:
        fail("the rejoined client failed")
    text = check_host_ok(h, 1)
    if "handed to the computer 0" not in text:
        fail("the seat was handed to the computer although its player came back")
    roll = re.search(r" roll (\d+ \d+ \w+ \d+ \w+) ", first_pos).group(1)
    print("rejoined at the same question (%s) with the same roll %s" % (first_ask, roll))


def case_intruder():
    mode = ARGS[0]
    h, code, port = host("SRR", 1, 5, ["--away", "2"])
    good = join(port, code, 1, "S")
    h.wait_line(h.err, r"seat 1: joined")
    seat = "1" if mode == "taken" else "2"
    bad = Proc([PEER, mode, "127.0.0.1", port, code, seat])
    rc = bad.finish(60)
    if rc != 0:
        fail("the %s client was not cut off:\n%s" % (mode, bad.text()))
    expected = {
        "garbage": r"seat 2: cut off: not the protocol",
        "wrong-code": r"refused: wrong code",
        "taken": r"refused: the seat is taken",
        "out-of-turn": r"seat 2: cut off: a decision out of its turn",
        "huge": r"seat 2: left \(1009",
    }[mode]
    h.wait_line(h.err, expected)
    if good.finish() != 0:
        fail("the good client failed: " + "\n".join(l for l in good.err if l))
    text = check_host_ok(h, 1)
    h.wait_line(h.err, r"seat 2: nobody came back; the classic computer plays it")
    print("%s: %s, and the game finished" % (mode, expected))


def case_restart():
    import tempfile
    folder = tempfile.mkdtemp(prefix="torvik-net-")
    extra = ["--away", "60", "--dir", folder]
    h, code, port = host("RSR", 1, 9, extra)
    clients = [join(port, code, k, "S", ["--patience", "60"]) for k in (0, 2)]
    h.wait_line(h.err, r"move 10 of", 120)
    h.kill()
    moves = [int(m.group(1)) for m in (re.search(r"move (\d+) of", l or "") for l in h.err) if m]
    saved = moves[-1]
    if not os.path.exists(os.path.join(folder, "Autosave.tva")) or not os.path.exists(os.path.join(folder, "Network.tvn")):
        fail("no autosave or room file in the host's folder")
    mode = os.stat(os.path.join(folder, "Network.tvn")).st_mode & 0o777
    if mode != 0o600:
        fail("the room file is readable by others: %o" % mode)
    h2, code2, port2 = host("RSR", 1, 9, extra, listen="127.0.0.1:" + port)
    if code2 != code:
        fail("the host started again gave a new code")
    resumed = int(h2.wait_line(h2.err, r"resumed game 1 at move").split()[-1])
    if resumed not in (saved, saved + 1) or resumed < 10:
        fail("resumed at move %d, the last saved was %d" % (resumed, saved))
    for c in clients:
        if c.finish() != 0:
            fail("a client did not come back: " + "\n".join(l for l in c.err if l))
    text = check_host_ok(h2, 1)
    first = re.search(r'"turn": (\d+)', text)
    if not first or int(first.group(1)) != resumed:
        fail("the first turn played after the restart is not move %d" % resumed)
    if os.path.exists(os.path.join(folder, "Autosave.tva")) or os.path.exists(os.path.join(folder, "Network.tvn")):
        fail("a finished run left its autosave or room file")
    print("killed after move %d, resumed at move %d, both clients came back" % (saved, resumed))


{"digest": case_digest, "killed": case_killed, "intruder": case_intruder, "restart": case_restart}[CASE]()
