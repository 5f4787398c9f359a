#!/usr/bin/env python3
"""The network room's host under load on the loopback: its resident memory and processor share
at rest, under one client's ping flood (opened again each time it is cut off) and under 200 idle
connections (each opened again half a second after it is cut). Every connection goes to
127.0.0.1 from loopback addresses; each scenario lasts SECONDS and then stops.

Usage: net_flood.py SELFPLAY [SECONDS]
Prints one line a scenario: NAME PEAK_RSS_MB CPU_PERCENT"""

import base64
import os
import socket
import subprocess
import sys
import threading
import time

SELFPLAY = sys.argv[1]
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def cpu_s(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def frame(opcode, payload=b"", fin=True):
    head = bytes([(0x80 if fin else 0) | opcode, 0x80 | len(payload)])
    key = os.urandom(4)
    return head + key + bytes(b ^ key[i % 4] for i, b in enumerate(payload))


def connect(port, source, handshake):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.settimeout(2)
    s.bind((source, 0))
    s.connect(("127.0.0.1", port))
    if handshake:
        key = base64.b64encode(os.urandom(16)).decode()
        s.sendall(("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   "Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n" % key).encode())
        got = b""
        while b"\r\n\r\n" not in got:
            data = s.recv(4096)
            if not data:
                raise OSError("closed")
            got += data
    return s


def measure(pid, seconds, load=None):
    """Peak resident memory and processor share of `pid` over `seconds`, with `load` running."""
    stop = threading.Event()
    threads = [threading.Thread(target=f, args=(stop,), daemon=True) for f in (load or [])]
    for t in threads:
        t.start()
    time.sleep(0.3)
    c0, t0, peak = cpu_s(pid), time.monotonic(), rss_mb(pid)
    while time.monotonic() - t0 < seconds:
        time.sleep(0.05)
        peak = max(peak, rss_mb(pid))
    share = 100.0 * (cpu_s(pid) - c0) / (time.monotonic() - t0)
    stop.set()
    for t in threads:
        t.join(5)
    return peak, share


def pinger(port):
    chunk = frame(9, b"p" * 125) * 4000

    def run(stop):
        while not stop.is_set():
            try:
                s = connect(port, "127.0.0.5", True)
            except OSError:
                stop.wait(0.05)
                continue
            s.settimeout(0.2)
            try:
                while not stop.is_set():
                    try:
                        s.sendall(chunk)
                    except socket.timeout:
                        pass
            except OSError:
                pass
            s.close()
    return run


def idler(port, source):
    def run(stop):
        while not stop.is_set():
            try:
                s = connect(port, source, False)
            except OSError:
                stop.wait(0.1)
                continue
            s.settimeout(0.2)
            while not stop.is_set():
                try:
                    if not s.recv(4096):
                        break
                except socket.timeout:
                    continue
                except OSError:
                    break
            s.close()
            stop.wait(0.5)
    return run


def main():
    host = subprocess.Popen([SELFPLAY, "--host", "127.0.0.1:0", "--seats", "SR", "--games", "1", "--seed", "1",
                             "--away", "600"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        host.stdout.readline()
        port = int(host.stdout.readline().split()[1])
        time.sleep(0.5)
        for name, load in (("rest", []), ("ping-flood", [pinger(port)]),
                           ("idle-200", [idler(port, "127.0.3.%d" % (1 + k % 50)) for k in range(200)])):
            peak, share = measure(host.pid, SECONDS, load)
            print("%s %.1f %.1f" % (name, peak, share), flush=True)
    finally:
        host.kill()
        host.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
