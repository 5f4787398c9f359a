#!/usr/bin/env python3
"""Whole games over the loopback with network seats, and the faults a room must survive.

Usage: net_test.py SELFPLAY PEER CASE [ARGS...]
  digest SEATS AS GAMES SEED   the host's trace equals the local game's with each R played by AS
                               (W: the window's table, its keypad pressed for S; its ends must be the host's)
  killed                       a client killed at its question rejoins at the same question and roll
  intruder MODE                a misbehaving client is refused or cut off and the game finishes
  restart [AS]                 a host killed after move 10 resumes there and its clients rejoin
  restarts AS                  a host killed ten times anywhere in its turns; its AS clients always rejoin
  flood MODE                   a client's flood of frames (ping, continuation, ping-seated, unmasked)
                               is cut off with the host's memory near its resting size
  flood-again                  an address whose connections keep flooding is shut out for a while
  crowd SPEC                   idle connections (SPEC: FIRST-LAST addresses x connections each)
                               keep no player with the code out for more than 2 s
  wrong-codes                  wrong codes from one address wait longer each time; their notes are bounded
  reclaim                      a dropped player's seat waits for its token
  descriptors                  a host out of descriptors neither spins nor keeps a player out
  room-file                    a host whose room file cannot be written says so and plays on
  page FOLDER                  the port answers the phone page's files (FOLDER: web/phone), refuses the
                               rest, ends each page connection, and a player still joins after a crowd of them
Every process is bounded in time; ports are taken free by the host itself (port 0); every
connection goes to 127.0.0.1, from loopback addresses only.
"""
import base64
import hashlib
import os
import re
import resource
import signal
import socket
import subprocess
import sys
import threading
import time

import net_support
from net_support import (LIMIT, Proc, Raw, check_host_ok, cpu_seconds, crowd, fail, finish_game, host, join,
                         last_question, local_trace, rss_kb, seat_raw, timed_join, trace_of, ws_frame)

SELFPLAY, PEER, CASE = sys.argv[1], sys.argv[2], sys.argv[3]
ARGS = sys.argv[4:]
net_support.SELFPLAY = SELFPLAY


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
    kind = ARGS[0] if ARGS else "S"
    h, code, port = host("RSR", 1, 9, extra)
    clients = [join(port, code, k, kind, ["--patience", "60"]) for k in (0, 2)]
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



def case_restarts():
    """A host killed again and again at moments that fall anywhere in a turn; its clients of kind
    AS rejoin each time, and every game ends with each client's table the host's."""
    import tempfile
    kind = ARGS[0]
    games = 3
    folder = tempfile.mkdtemp(prefix="torvik-net-")
    extra = ["--away", "60", "--dir", folder]
    h, code, port = host("RSR", games, 9, extra)
    clients = [join(port, code, k, kind, ["--patience", "60"]) for k in (0, 2)]
    h.wait_line(h.err, r"move 5 of", 120)
    kills = 0
    for pause in (0.31, 0.47, 0.23, 0.61, 0.37, 0.53, 0.29, 0.43, 0.35, 0.57):
        time.sleep(pause)
        if h.p.poll() is not None:
            break
        h.kill()
        kills += 1
        h, again, _ = host("RSR", games, 9, extra, listen="127.0.0.1:" + port)
        if again != code:
            fail("the host started again gave a new code")
    for c in clients:
        try:
            rc = c.p.wait(90)
        except subprocess.TimeoutExpired:
            fail("a client of kind %s waits for ever after %d restarts:\n%s\n--- the host:\n%s" % (
                kind, kills, "\n".join(l for l in c.err if l)[-1500:], "\n".join(l for l in h.err if l)[-1500:]))
        c.finish()
        if rc != 0:
            fail("a client failed after %d restarts: %s" % (kills, "\n".join(l for l in c.err if l)[-1500:]))
        c.wait_line(c.out, r"^games %d$" % games)
        if kind == "W":
            c.wait_line(c.out, r"^same tables %d$" % games)
    rc = h.finish()
    if rc != 0 or not re.search(r"invariant violations 0", h.text()):
        fail("the last host did not finish (%d):\n%s" % (rc, "\n".join(l for l in h.err if l)[-1500:]))
    print("%d restarts; both %s clients came back each time and ended every game with the host" % (kills, kind))


def case_flood():
    mode = ARGS[0]
    h, code, port = host("SR", 1, 3, ["--away", "30"])
    time.sleep(0.5)
    rest = rss_kb(h.p.pid)
    token = None
    if mode == "ping-seated":
        r, token = seat_raw(port, code)
    else:
        r = Raw(port)
    if mode in ("ping", "ping-seated"):
        chunk = ws_frame(9, b"p" * 125) * 8000
    elif mode == "continuation":
        r.sock.sendall(ws_frame(1, b"", fin=False))
        chunk = ws_frame(0, b"", fin=False) * 100000
    else:
        chunk = ws_frame(1, ("join 1 %s 1" % code).encode(), masked=False)
    r.sock.settimeout(0.3)
    peak, cut, sent = rest, False, 0
    deadline = time.time() + 4
    while time.time() < deadline:
        try:
            r.sock.sendall(chunk)
            sent += len(chunk)
        except socket.timeout:
            pass  # the host reads no faster: its memory is what is looked at
        except OSError:
            cut = True
        peak = max(peak, rss_kb(h.p.pid))
        if cut:
            break
    for _ in range(10):
        peak = max(peak, rss_kb(h.p.pid))
        time.sleep(0.05)
    r.close()
    grown = (peak - rest) / 1024.0
    if grown > 50:
        fail("the host grew by %.0f MB under a %s flood" % (grown, mode))
    if not cut:
        fail("a %s flood of %d bytes in 4 s kept its connection" % (mode, sent))
    why = "an unmasked frame" if mode == "unmasked" else "more than 2000 frames in a second"
    h.wait_line(h.err, ("seat 1" if token else "a connection from 127.0.0.1") + ": cut off: " + why)
    finish_game(h, port, code, token)
    print("%s flood: cut off (%s) after %d bytes, the host grew by %.1f MB" % (mode, why, sent, grown))


def case_flood_again():
    """An address whose connections keep flooding is shut out for a while; another is not."""
    h, code, port = host("SR", 1, 3, ["--away", "30"])
    chunk = ws_frame(9, b"p" * 125) * 4000
    floods, refused = 0, 0
    for _ in range(6):
        try:
            r = Raw(port, "127.0.0.4")
        except (ConnectionError, OSError):
            refused += 1
            continue
        r.sock.settimeout(0.3)
        try:
            for _ in range(50):
                r.sock.sendall(chunk)
        except socket.timeout:
            pass
        except OSError:
            floods += 1
        r.close()
    if floods < 3 or refused < 2:
        fail("after %d floods from one address, %d of its next connections were refused" % (floods, refused))
    h.wait_line(h.err, r"a connection from 127.0.0.4 refused: it floods")
    c, took = timed_join(h, port, code)
    if c.finish() != 0:
        fail("the player failed")
    check_host_ok(h, 1)
    print("%d floods cut, then %d connections refused at once; the player joined in %.2f s" % (floods, refused, took))


def case_crowd():
    first, last, each = re.fullmatch(r"127\.0\.0\.(\d+)-(\d+)x(\d+)", ARGS[0]).groups()
    sources = ["127.0.0.%d" % a for a in range(int(first), int(last) + 1) for _ in range(int(each))]
    h, code, port = host("SR", 1, 3, ["--away", "30"])
    stop = threading.Event()
    threads, opened = crowd(port, sources, stop)
    time.sleep(2.5)  # past the join limit: the crowd has been cut and has come back
    c, took = timed_join(h, port, code)
    stop.set()
    for t in threads:
        t.join(5)
    if c.finish() != 0:
        fail("the player failed")
    check_host_ok(h, 1)
    notes = sum(len(l) for l in h.err if l)
    if notes > 16000:
        fail("the host wrote %d bytes of notes about %d idle connections" % (notes, opened[0]))
    print("%d idle connections from %d addresses; the player joined in %.2f s; %d bytes of notes"
          % (opened[0], len(set(sources)), took, notes))


def case_wrong_codes():
    h, code, port = host("SR", 1, 3, ["--away", "60"])
    wrong = "BBBBBBBB" if code != "BBBBBBBB" else "CCCCCCCC"

    def attempt(source):
        start = time.time()
        r = Raw(port, source)
        r.text("join 1 %s 1" % wrong)
        answer = r.read()
        r.close()
        if answer != "refused join wrong code":
            fail("a wrong code was answered %r" % answer)
        return time.time() - start

    waits = [attempt("127.0.0.3") for _ in range(7)]
    # Three answered at once, then 0.5, 1, 2 and 4 s.
    if max(waits[:3]) > 0.4 or any(waits[3 + k] < 0.45 * 2 ** k for k in range(4)):
        fail("wrong codes from one address waited %s" % ["%.2f" % w for w in waits])
    # Another address is not held back; a crowd of guessers writes few notes.
    for a in range(100):
        for _ in range(2):
            attempt("127.0.1.%d" % (a + 1))
    c, took = timed_join(h, port, code)
    if c.finish() != 0:
        fail("the player failed")
    check_host_ok(h, 1)
    refusals = [l for l in h.err if l and "refused" in l]
    if len(refusals) > 25:
        fail("%d notes of 207 wrong codes" % len(refusals))
    print("wrong codes waited %s s; %d notes of 207; the player joined in %.2f s"
          % (" ".join("%.1f" % w for w in waits), len(refusals), took))


def case_reclaim():
    h, code, port = host("SR", 1, 3, ["--away", "60"])
    r, token = seat_raw(port, code)
    r.close()
    h.wait_line(h.err, r"seat 1: left")
    stranger = Raw(port)
    stranger.text("join 1 %s 1" % code)
    answer = stranger.read()
    if answer != "refused join the seat waits for its player":
        fail("the code alone took a seat whose player holds its token: %r" % answer)
    text = finish_game(h, port, code, token)
    if "handed to the computer 0" not in text:
        fail("the seat was handed to the computer")
    print("the code alone was refused (%s); the token took the seat back" % answer)


def case_descriptors():
    h, code, port = host("SR", 1, 3, ["--away", "60"])
    time.sleep(0.5)
    used = len(os.listdir("/proc/%d/fd" % h.p.pid))
    # A few descriptors to spare: a crowd of idle connections runs the host out of them.
    spare = 6
    resource.prlimit(h.p.pid, resource.RLIMIT_NOFILE, (used + spare, used + spare))
    stop = threading.Event()
    sources = ["127.0.2.%d" % (1 + k % 50) for k in range(200)]
    threads, opened = crowd(port, sources, stop, handshake=False, pause=0.5)
    time.sleep(1.5)
    before = cpu_seconds(h.p.pid)
    time.sleep(3)
    busy = (cpu_seconds(h.p.pid) - before) / 3
    if busy > 0.5:
        stop.set()
        fail("the host out of descriptors was busy %.0f%% of the time" % (100 * busy))
    c, took = timed_join(h, port, code)
    stop.set()
    for t in threads:
        t.join(5)
    if c.finish() != 0:
        fail("the player failed")
    check_host_ok(h, 1)
    print("%d descriptors; %d idle connections; the host busy %.0f%%; the player joined in %.2f s"
          % (used + spare, opened[0], 100 * busy, took))


def case_room_file():
    import tempfile
    folder = tempfile.mkdtemp(prefix="torvik-net-")
    # A folder where the room file would go: it cannot be written, whoever runs the host.
    os.makedirs(os.path.join(folder, "Network.tvn", "x"))
    h, code, port = host("SR", 1, 3, ["--away", "60", "--dir", folder])
    h.wait_line(h.err, r"the room is not kept for a restart: ")
    text = finish_game(h, port, code)
    said = [l for l in h.err if l and "not kept" in l]
    if len(said) != 1:
        fail("the room file's failure was said %d times" % len(said))
    print("said once (%s), and the game was played to its end" % said[0])


def http(port, request, source="127.0.0.1"):
    """One raw request; the answer until the host ends the connection: status, head, body."""
    sock = socket.create_connection(("127.0.0.1", int(port)), timeout=5, source_address=(source, 0))
    sock.sendall(request)
    data = b""
    while True:
        try:
            chunk = sock.recv(65536)
        except socket.timeout:
            fail("the host kept a page connection open after %d bytes of %r" % (len(data), request[:40]))
        if not chunk:
            break
        data += chunk
    sock.close()
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    fields = {}
    for line in lines[1:]:
        name, _, value = line.partition(": ")
        fields[name.lower()] = value
    return int(lines[0].split()[1]), fields, body


def case_page():
    folder = ARGS[0]
    policy = ("default-src 'self'; connect-src 'self' ws:; img-src 'self' data:; style-src 'self'; script-src 'self'; "
              "object-src 'none'; base-uri 'none'; frame-ancestors 'none'")
    h, code, port = host("SR", 1, 3, ["--away", "30"])
    get = lambda target, method="GET": http(port, ("%s %s HTTP/1.1\r\nHost: 127.0.0.1:%s\r\n\r\n"
                                                  % (method, target, port)).encode())
    status, fields, body = get("/?code=%s&seat=2" % code)
    index = open(os.path.join(folder, "index.html"), "rb").read()
    if status != 200 or body != index or fields.get("content-security-policy") != policy:
        fail("GET / was answered %d, %r, %d bytes" % (status, fields, len(body)))
    for name, value in (("connection", "close"), ("x-content-type-options", "nosniff"), ("cache-control", "no-cache"),
                        ("referrer-policy", "no-referrer"), ("content-length", str(len(index))),
                        ("content-type", "text/html; charset=utf-8")):
        if fields.get(name) != value:
            fail("GET / said %s: %r" % (name, fields.get(name)))
    served = sorted(n for n in os.listdir(folder)
                    if re.fullmatch(r"[A-Za-z0-9][A-Za-z0-9._-]*\.(html|css|js|svg)", n))
    for name in served:
        status, fields, body = get("/" + name)
        if status != 200 or body != open(os.path.join(folder, name), "rb").read():
            fail("/%s was answered %d with %d bytes" % (name, status, len(body)))
    for target, method, want in (("/nope", "GET", 404), ("/", "POST", 405), ("/../etc/passwd", "GET", 400),
                                 ("/%2e%2e/x", "GET", 400), ("http://x/", "GET", 400)):
        status, fields, _ = get(target, method)
        if status != want or fields.get("connection") != "close":
            fail("%s %s was answered %d, not %d" % (method, target, status, want))
    status, _, _ = http(port, b"GET / HTTP/2\r\n\r\n")
    if status != 400:
        fail("an HTTP/2 request line was answered %d" % status)

    # A browser asks for the files on several connections at once: 20 requests, 5 at a time
    # from one address, every one answered; none keeps a place from a player.
    answered = []

    def one(k):
        answered.append(get("/" + served[k % len(served)])[0])

    for _ in range(4):
        threads = [threading.Thread(target=one, args=(k,)) for k in range(5)]
        for t in threads:
            t.start()
        for t in threads:
            t.join(10)
    if answered != [200] * 20:
        fail("20 page requests were answered %s" % answered)
    # The same while the host is busy elsewhere (stopped here): six requests wait together, more
    # than one address's places, and the host takes all six connections at once when it goes on.
    del answered[:]
    h.p.send_signal(signal.SIGSTOP)
    threads = [threading.Thread(target=one, args=(k,)) for k in range(6)]
    for t in threads:
        t.start()
    time.sleep(0.5)
    h.p.send_signal(signal.SIGCONT)
    for t in threads:
        t.join(10)
    if answered != [200] * 6:
        fail("six page requests that waited together were answered %s" % answered)
    c, took = timed_join(h, port, code)
    if c.finish() != 0:
        fail("the player failed")
    check_host_ok(h, 1)
    notes = "\n".join(l for l in h.err if l)
    if code in notes or "code=" in notes:
        fail("the host's notes hold the join code:\n" + notes[-1000:])
    print("the page's %d files answered, refusals 404/405/400; after 26 page requests the player joined in %.2f s"
          % (len(served), took))


{"page": case_page, "restarts": case_restarts, "flood": case_flood, "flood-again": case_flood_again, "crowd": case_crowd, "wrong-codes": case_wrong_codes, "reclaim": case_reclaim,
 "descriptors": case_descriptors, "room-file": case_room_file,
 "digest": case_digest, "killed": case_killed, "intruder": case_intruder, "restart": case_restart}[CASE]()
