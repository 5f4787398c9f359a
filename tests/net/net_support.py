"""The pieces net_test.py's cases share: bounded processes, the self-play host and its clients,
the traces they leave, and raw WebSocket clients for what no well-behaved client does.

SELFPLAY is set by net_test.py from its command line before any case runs.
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

SELFPLAY = None  # the self-play driver, from net_test.py's command line
LIMIT = 240  # seconds for any one process


def fail(why):
    print("FAIL: " + why)
    sys.exit(1)


class Proc:
    """A child whose standard output and error are collected line by line as they come."""

    def __init__(self, argv, cwd=None, env=None):
        self.argv = argv
        self.p = subprocess.Popen(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, cwd=cwd,
                                  errors="replace", env=env)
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


def host(seats, games, seed, extra=(), cwd=None, listen="127.0.0.1:0", env=None):
    h = Proc([SELFPLAY, "--host", listen, "--seats", seats, "--games", str(games), "--seed", str(seed), "--trace"]
             + list(extra), cwd=cwd, env=env)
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


def last_question(lines):
    """The last position and ask a client was sent."""
    pos = ask = None
    for line in lines:
        if line and line.startswith("position "):
            pos = line
        if line and line.startswith("ask "):
            ask = line
    return pos, ask


# ---- raw WebSocket clients, for what no well-behaved client does ----

def ws_frame(opcode, payload=b"", fin=True, masked=True):
    head = bytes([(0x80 if fin else 0) | opcode])
    n = len(payload)
    bit = 0x80 if masked else 0
    if n < 126:
        head += bytes([bit | n])
    elif n < 65536:
        head += bytes([bit | 126]) + n.to_bytes(2, "big")
    else:
        head += bytes([bit | 127]) + n.to_bytes(8, "big")
    if not masked:
        return head + payload
    key = os.urandom(4)
    return head + key + bytes(b ^ key[i % 4] for i, b in enumerate(payload))


class Raw:
    """A WebSocket client on a plain socket, from a chosen loopback address."""

    def __init__(self, port, source="127.0.0.1", handshake=True, timeout=5):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.settimeout(timeout)
        self.sock.bind((source, 0))
        self.sock.connect(("127.0.0.1", int(port)))
        self.buf = b""
        if not handshake:
            return
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(("GET / HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % (port, key)).encode())
        while b"\r\n\r\n" not in self.buf:
            data = self.sock.recv(4096)
            if not data:
                raise ConnectionError("closed during the opening")
            self.buf += data
        head, self.buf = self.buf.split(b"\r\n\r\n", 1)
        accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest()).decode()
        if not head.startswith(b"HTTP/1.1 101") or accept.encode() not in head:
            raise ConnectionError("not a WebSocket answer: %r" % head)

    def text(self, line):
        self.sock.sendall(ws_frame(1, line.encode()))

    def _need(self, n):
        while len(self.buf) < n:
            data = self.sock.recv(65536)
            if not data:
                raise ConnectionError("closed")
            self.buf += data

    def read(self):
        """The next text message; None when the host closes."""
        while True:
            try:
                self._need(2)
                op, n = self.buf[0] & 15, self.buf[1] & 127
                at = 2
                if n == 126:
                    self._need(4)
                    n, at = int.from_bytes(self.buf[2:4], "big"), 4
                elif n == 127:
                    self._need(10)
                    n, at = int.from_bytes(self.buf[2:10], "big"), 10
                self._need(at + n)
            except (ConnectionError, OSError):
                return None
            payload, self.buf = self.buf[at:at + n], self.buf[at + n:]
            if op == 8:
                return None
            if op == 1:
                return payload.decode()

    def close(self):
        self.sock.close()


def rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def finish_game(h, port, code, token=None):
    """A well-behaved player takes seat 1 and the host finishes its one game."""
    c = join(port, code, 1, "S", ["--token", token] if token else [])
    if c.finish() != 0:
        fail("the player failed: " + "\n".join(l for l in c.err if l))
    return check_host_ok(h, 1)


def seat_raw(port, code, seat=1):
    """A raw client that has taken the seat and greeted; its token."""
    r = Raw(port)
    r.text("join 1 %s %d" % (code, seat))
    welcome = r.read()
    if not welcome or not welcome.startswith("welcome "):
        fail("no welcome: %r" % welcome)
    if r.read() != "torvik 1":
        fail("no greeting")
    r.text("torvik 1")
    return r, welcome.split()[2]


def crowd(port, sources, stop, handshake=True, pause=0.0):
    """Idle connections from `sources` (one an entry), each opened again `pause` s after it is cut."""
    opened = [0]

    def hold(source):
        while not stop.is_set():
            try:
                r = Raw(port, source, handshake, timeout=2)
            except OSError:
                time.sleep(0.02)
                continue
            opened[0] += 1
            r.sock.settimeout(0.2)
            while not stop.is_set():
                try:
                    if not r.sock.recv(4096):
                        break
                except socket.timeout:
                    continue
                except OSError:
                    break
            r.close()
            stop.wait(pause)

    threads = [threading.Thread(target=hold, args=(s,), daemon=True) for s in sources]
    for t in threads:
        t.start()
    return threads, opened


def timed_join(h, port, code, limit=2.0):
    start = time.time()
    c = join(port, code, 1, "S")
    h.wait_line(h.err, r"seat 1: joined", 20)
    took = time.time() - start
    if took > limit:
        fail("the player with the code needed %.1f s to join; the host's notes:\n%s"
             % (took, "\n".join(l for l in h.err if l)[-2000:]))
    return c, took
