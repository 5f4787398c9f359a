"""The bench's probes, imported by run.py: a process's threads, processor time, wake-ups and
memory read from /proc, the virtual X display of its own, and the game's windows found, clicked
and timed with xdotool."""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

SCREEN = "1280x1024x24"


def run(*args, **kw):
    return subprocess.run(list(args), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, **kw)


def tasks(pid):
    try:
        return os.listdir(f"/proc/{pid}/task")
    except OSError:
        return []


def cpu_ns(pid):
    total = 0
    for t in tasks(pid):
        try:
            with open(f"/proc/{pid}/task/{t}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass
    return total


def switches(pid):
    """Context switches so far of each thread, by thread id."""
    counts = {}
    for t in tasks(pid):
        try:
            with open(f"/proc/{pid}/task/{t}/status") as f:
                counts[t] = sum(int(line.split()[1]) for line in f
                                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")))
        except OSError:
            pass
    return counts


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS"):
                return int(line.split()[1]) / 1024.0
    return 0.0


# The kinds a process's resident memory is told apart by, in the order the bench prints them.
RSS_KINDS = ("heap and anonymous", "X shared memory", "program and libraries", "fonts and other files")


def rss_parts_mb(pid):
    """Resident memory by kind, from /proc/PID/smaps: the heap and anonymous maps (pictures,
    fonts' glyphs, Qt's own data), the shared memory the X server draws the window from, the
    program's and the libraries' pages and those of other files read through a map (fonts,
    translations)."""
    parts = dict.fromkeys(RSS_KINDS, 0.0)
    try:
        program = os.readlink(f"/proc/{pid}/exe")
    except OSError:
        program = None
    kind = RSS_KINDS[0]
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                head = line.split(None, 6)
                if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                    name = head[5].strip() if len(head) > 5 else ""
                    if not name.startswith("/") or name.startswith("/dev/zero"):
                        kind = RSS_KINDS[1] if "memfd:" in name or "SYSV" in name or name.startswith("/dev/shm") else RSS_KINDS[0]
                    elif name.startswith("/memfd:") or name.startswith("/dev/shm") or "(deleted)" in name:
                        kind = RSS_KINDS[1]
                    elif name == program or re.search(r"\.so(\.[0-9]+)*$", name):
                        kind = RSS_KINDS[2]
                    else:
                        kind = RSS_KINDS[3]
                elif line.startswith("Rss:"):
                    parts[kind] += int(head[1]) / 1024.0
    except OSError:
        pass
    return parts


def idle(pid, seconds):
    """Processor share (per cent) and wake-ups per second over `seconds`."""
    c0, s0, t0 = cpu_ns(pid), switches(pid), time.monotonic()
    time.sleep(seconds)
    c1, s1, t1 = cpu_ns(pid), switches(pid), time.monotonic()
    # A thread that ended meanwhile takes its count with it; one that began counts from 0.
    woken = sum(n - s0.get(t, 0) for t, n in s1.items())
    return 100.0 * (c1 - c0) / 1e9 / (t1 - t0), woken / (t1 - t0)


class Display:
    """A virtual X display of the bench's own for its whole run. -noreset: the server stays as it
    is when its last client leaves (xvfb-run's server could go away between two rounds, and the
    next game then found no display). Each round asks for it, and a server that has ended
    meanwhile is started again."""

    def __init__(self):
        self.proc = None

    def ensure(self):
        if self.proc is not None and self.proc.poll() is None:
            return
        read, write = os.pipe()
        # -displayfd: the server picks a free display itself and writes its number to the pipe.
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", SCREEN, "-nolisten", "tcp",
                                      "-noreset", "-ac"], pass_fds=(write,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            self.stop()
            raise RuntimeError("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number.decode()
        os.environ.pop("XAUTHORITY", None)
        os.environ.pop("WAYLAND_DISPLAY", None)

    def stop(self):
        if self.proc is not None:
            stop(self.proc)
            self.proc = None


def clear(folder):
    """Empties a run's folder between rounds: its files and its folders (the settings' .config)."""
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.remove(path)


def window(pattern, seconds=30):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        out = run("xdotool", "search", "--onlyvisible", "--name", pattern).stdout.split()
        if out:
            return out[0]
        time.sleep(0.05)
    raise RuntimeError(f'no window "{pattern}"')


def click(win, x, y):
    run("xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1")


def start(args, cwd):
    # Settings of the run's own folder, so that a remembered count or mute does not steer it.
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(cwd, ".config"))
    return subprocess.Popen(args, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop(proc):
    if proc.poll() is None:
        proc.kill()
        proc.wait()


def exit_time(proc, win, x, y):
    t0 = time.monotonic()
    click(win, x, y)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        stop(proc)
        return 10.0
    return time.monotonic() - t0


def click_cost(proc, win, x, y, clicks=10):
    """Processor time of one click beyond the time the program spends waiting anyway (ms)."""
    base_pct, _ = idle(proc.pid, 1.0)
    c0, t0 = cpu_ns(proc.pid), time.monotonic()
    for _ in range(clicks):
        click(win, x, y)
        time.sleep(0.15)
    c1, t1 = cpu_ns(proc.pid), time.monotonic()
    extra = (c1 - c0) / 1e6 - base_pct / 100.0 * (t1 - t0) * 1000.0
    return max(extra, 0.0) / clicks
