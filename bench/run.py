#!/usr/bin/env python3
"""Measures the game beside its baselines and prints one table. Run by scripts/bench; starts a
virtual X display (Xvfb) and a private PulseAudio server with a null sink of its own.

Processor time is read from the kernel's per-thread counters (/proc/PID/task/*/schedstat, in
nanoseconds) and wake-ups from the threads' context switches, not from the clock on the wall,
so that other work on a shared machine disturbs the figures as little as possible. Every
figure is measured several times, the game and its baseline taking turns, and shown as the
median with the lowest and highest value. The script never fails on a figure; it ends with a
non-zero status only when it could not measure one (a row left empty, a window that never came),
so that its short form (TORVIK_BENCH_ROUNDS=1 and a small TORVIK_BENCH_WINDOW), a test of its
own, keeps it running."""

import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from bench_probes import (RSS_KINDS, Display, clear, click, click_cost, cpu_ns, exit_time, idle, rss_mb, rss_parts_mb, run, start, stop, switches,
                          tasks, window)

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
ROUNDS = int(os.environ.get("TORVIK_BENCH_ROUNDS", "5"))
WINDOW_S = float(os.environ.get("TORVIK_BENCH_WINDOW", "5"))
GAME = os.path.join(BUILD, "torvik")
BASE = os.path.join(BUILD, "baseline_qt")
BASE_MELODY = os.path.join(BUILD, "baseline_melody")
MELODY = os.path.join(BUILD, "Music", "1.wav")

DISPLAY = Display()


def to_play_screen(work, computers_only):
    proc = start([GAME], work)
    click(window("^Торвик - введение$"), 148, 16)
    menu = window("^Торвик - главное меню$")
    time.sleep(0.3)
    click(menu, 148, 144)
    setup = window("^Торвик - новая игра$")
    click(setup, 148, 188)  # "ВСЁ!" with the count 2
    time.sleep(0.3)
    if computers_only:
        click(setup, 181, 84)
        time.sleep(0.3)
    else:
        click(setup, 80, 84)  # "Человек"
        time.sleep(0.3)
        run("xdotool", "type", "--window", setup, "Bench")
        click(setup, 148, 188)
        time.sleep(0.3)
    click(setup, 181, 84)  # "Компьютер"
    time.sleep(0.3)
    click(setup, 148, 188)  # "ВСЁ!": the game starts
    return proc, window("^Play$")


def med(values):
    return statistics.median(values) if values else float("nan")


def fmt(values, digits=2):
    if not values:
        return "-"
    return f"{med(values):.{digits}f} [{min(values):.{digits}f}..{max(values):.{digits}f}]"


ROWS = []


UNMEASURED = []


def row(name, game, base, goal, digits=2, base_name=""):
    """One line of the table; base is None where the figure has no baseline. An empty list is a
    figure that could not be measured."""
    if not game or base is not None and not base:
        UNMEASURED.append(name)
    ratio = med(game) / med(base) if base and med(base) > 0 else None
    ROWS.append((name, fmt(game, digits), fmt(base, digits) + (f" {base_name}" if base_name else ""),
                 f"{ratio:.2f}" if ratio is not None else "-", goal))


def net_under_load(selfplay):
    """The network host's resident memory and processor share under one client's ping flood and
    under 200 idle connections, beside its resting figures (bench/net_flood.py, on the loopback)."""
    figures = {}
    driver = os.path.join(os.path.dirname(os.path.abspath(__file__)), "net_flood.py")
    for _ in range(ROUNDS):
        try:
            out = subprocess.run([sys.executable, driver, selfplay, str(min(WINDOW_S, 5.0))], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True, timeout=120).stdout
        except subprocess.TimeoutExpired:
            continue
        for line in out.splitlines():
            parts = line.split()
            if len(parts) == 3:
                figures.setdefault(parts[0], []).append((float(parts[1]), float(parts[2])))
    rest = figures.get("rest", [])
    for name, label in (("ping-flood", "a ping flood"), ("idle-200", "200 idle connections")):
        got = figures.get(name, [])
        row(f"network host under {label}, MB resident", [m for m, _ in got], [m for m, _ in rest], "<= rest + 50 MB", 1,
            "at rest")
        row(f"network host under {label}, CPU %", [c for _, c in got], [c for _, c in rest], "", 1, "at rest")


def phone_page(selfplay):
    """The phone page in a headless Chromium (bench/phone_page.py): the bytes of its first load,
    and a purchase touched on it to the host's next question painted there."""
    weights, trips = [], []
    driver = os.path.join(os.path.dirname(os.path.abspath(__file__)), "phone_page.py")
    for _ in range(ROUNDS):
        try:
            out = subprocess.run([sys.executable, driver, selfplay, "20"], stdout=subprocess.PIPE,
                                 stderr=subprocess.DEVNULL, text=True, timeout=120).stdout
        except subprocess.TimeoutExpired:
            continue
        weights += [float(v) / 1000 for v in re.findall(r"^weight ([0-9]+)$", out, re.M)]
        trips += [float(v) for v in re.findall(r"^trip ([0-9.]+)$", out, re.M)]
    row("phone page, KB on its first load", weights, None, "<= 100 KB", 1)
    row("phone page: a purchase to the next question shown, ms", trips, None, "<= 50 ms", 1)


def sound_server(work):
    env = dict(os.environ)
    env["XDG_RUNTIME_DIR"] = os.path.join(work, "runtime")
    env["HOME"] = os.path.join(work, "home")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    os.makedirs(env["HOME"])
    for name in ("PULSE_SERVER", "PULSE_SINK", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    if shutil.which("pulseaudio") is None:
        return False
    ok = subprocess.run(["timeout", "20", "pulseaudio", "-n", "--daemonize=yes", "--exit-idle-time=-1",
                         "--use-pid-file=yes", "--load=module-native-protocol-unix",
                         "--load=module-null-sink sink_name=bench_sink"], env=env,
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
    if ok:
        SOUND_SERVER.append(env["XDG_RUNTIME_DIR"])
        os.environ.update(env)
        for name in ("PULSE_SERVER", "PULSE_SINK", "DBUS_SESSION_BUS_ADDRESS"):
            os.environ.pop(name, None)
        for _ in range(50):
            if run("pactl", "set-default-sink", "bench_sink").returncode == 0:
                break
            time.sleep(0.2)
    return ok


SOUND_SERVER = []  # the runtime folder of the server this run started


def stop_sound_server():
    if not SOUND_SERVER:
        return
    pid_file = os.path.join(SOUND_SERVER.pop(), "pulse", "pid")
    if os.path.exists(pid_file):
        try:
            os.kill(int(open(pid_file).read().split()[0]), 15)
        except (OSError, ValueError):
            pass


def main():
    root = tempfile.mkdtemp(prefix="torvik-bench-")
    try:
        return measure(root)
    finally:
        stop_sound_server()
        DISPLAY.stop()
        shutil.rmtree(root, ignore_errors=True)


def measure(root):
    DISPLAY.ensure()
    have_sound = sound_server(root)
    work = os.path.join(root, "play")
    os.makedirs(work)
    os.environ["ASAN_OPTIONS"] = "detect_leaks=0"
    # The windows are found by their Russian titles, whatever the machine's language.
    os.environ["LC_ALL"] = "C.UTF-8"
    print(f"machine: {os.cpu_count()} processors, load {os.getloadavg()[0]:.2f}; "
          f"sound server: {'PulseAudio null sink' if have_sound else 'none (silent sink)'}; "
          f"{ROUNDS} rounds, {WINDOW_S:.0f} s windows", flush=True)

    # Start-up to the first window mapped: wall time, and processor time of the program.
    game_start, base_start, game_start_cpu, base_start_cpu = [], [], [], []
    for _ in range(ROUNDS):
        DISPLAY.ensure()
        for program, title, wall, cpu in ((GAME, "Торвик - введение", game_start, game_start_cpu),
                                          (BASE, "Baseline", base_start, base_start_cpu)):
            out = run(os.path.join(BUILD, "map_time"), title, program, cwd=work).stdout.split()
            if len(out) == 2:
                wall.append(float(out[0]))
                cpu.append(float(out[1]))
    row("start-up to the first window mapped, CPU ms", game_start_cpu, base_start_cpu, "<= 1.1x", 1, "minimal Qt")
    row("start-up to the first window mapped, wall ms", game_start, base_start, "<= 1.05x", 1, "minimal Qt")

    mem_game, mem_base = [], []
    parts_game, parts_base = {k: [] for k in RSS_KINDS}, {k: [] for k in RSS_KINDS}
    play_cpu, play_wake, play_base_cpu, play_base_wake = [], [], [], []
    mute_cpu, mute_wake, mute_base_cpu, mute_base_wake = [], [], [], []
    click_game, click_base = [], []
    exit_game, exit_base = [], []
    for _ in range(ROUNDS):
        DISPLAY.ensure()
        clear(work)
        proc, play = to_play_screen(work, computers_only=False)
        time.sleep(2.0)
        mem_game.append(rss_mb(proc.pid))
        for kind, mb in rss_parts_mb(proc.pid).items():
            parts_game[kind].append(mb)
        cpu, wake = idle(proc.pid, WINDOW_S)
        play_cpu.append(cpu)
        play_wake.append(wake)
        click(play, 51, 325)  # "Вкл/Выкл звук"
        # The pointer leaves the window, as a person's hand would leave the button.
        run("xdotool", "mousemove", "640", "1000")
        time.sleep(1.0)
        cpu, wake = idle(proc.pid, WINDOW_S)
        mute_cpu.append(cpu)
        mute_wake.append(wake)
        click_game.append(click_cost(proc, play, 60, 220))  # "#", which clears the keypad
        exit_game.append(exit_time(proc, play, 60, 298))  # "Выход"

        base = start([BASE_MELODY, "--melody", MELODY], work)
        win = window("^Baseline$")
        time.sleep(2.0)
        mem_base.append(rss_mb(base.pid))
        for kind, mb in rss_parts_mb(base.pid).items():
            parts_base[kind].append(mb)
        cpu, wake = idle(base.pid, WINDOW_S)
        play_base_cpu.append(cpu)
        play_base_wake.append(wake)
        stop(base)

        base = start([BASE], work)
        win = window("^Baseline$")
        time.sleep(1.0)
        cpu, wake = idle(base.pid, WINDOW_S)
        mute_base_cpu.append(cpu)
        mute_base_wake.append(wake)
        click_base.append(click_cost(base, win, 36, 72))
        exit_base.append(exit_time(base, win, 60, 32))

    row("memory on the play screen, MB (RSS)", mem_game, mem_base, "<= 1.3x (aim 1.2x)", 1, "Qt + GStreamer playing")
    # What the game holds beyond the baseline, by kind (the measure only, never a failure).
    for kind in RSS_KINDS:
        row(f"  of it {kind}, MB", parts_game[kind], parts_base[kind], "-", 1, "Qt + GStreamer playing")
    row("waiting, music playing: CPU %", play_cpu, play_base_cpu, "<= 1.1x", 3, "bare pipeline")
    row("waiting, music playing: wake-ups/s", play_wake, play_base_wake, "-", 1, "bare pipeline")
    row("waiting, music muted: CPU %", mute_cpu, mute_base_cpu, "0 like minimal", 3, "minimal Qt")
    row("waiting, music muted: wake-ups/s", mute_wake, mute_base_wake, "0 like minimal", 2, "minimal Qt")
    row("click to repaint (\"#\"), CPU ms", click_game, click_base, "-", 2, "label click")
    row("exit from the play screen, s", exit_game, exit_base, "<= 0.2 s", 3, "minimal Qt")

    # A whole computer game: processor time per turn, and the exit from its end screen.
    turn_ms, exit_after = [], []
    for _ in range(max(1, ROUNDS // 2)):
        DISPLAY.ensure()
        clear(work)
        proc, play = to_play_screen(work, computers_only=True)
        c0 = cpu_ns(proc.pid)
        # box_turns answers the "Переход хода!" box of each of the game's 50 turns.
        run(os.path.join(BUILD, "box_turns"), "Information", "50")
        ended = False
        for _w in range(200):
            ended = os.path.exists(os.path.join(work, "Records.tvk"))
            if ended:
                break
            time.sleep(0.05)
        time.sleep(0.5)
        # A game that did not reach its end in time is no figure.
        if ended:
            turn_ms.append((cpu_ns(proc.pid) - c0) / 1e6 / 50)
        exit_after.append(exit_time(proc, play, 60, 298))
    # The same number of boxes shown and answered in the minimal program, and nothing else.
    box_ms = []
    for _ in range(max(1, ROUNDS // 2)):
        DISPLAY.ensure()
        base = start([BASE, "--boxes", "50"], work)
        window("^Baseline$")
        c0 = cpu_ns(base.pid)
        run(os.path.join(BUILD, "box_turns"), "Information", "50")
        cpu = (cpu_ns(base.pid) - c0) / 1e6 / 50
        try:
            base.wait(timeout=10)
            box_ms.append(cpu)
        except subprocess.TimeoutExpired:
            stop(base)
    row("computer-only game, CPU ms per turn", turn_ms, box_ms, "<= 1.5x (aim 1.2x)", 2, "a box a turn")
    row("exit after a whole game, s", exit_after, exit_base, "<= 0.2 s", 3, "minimal Qt")

    # The melody switch, timed inside the program on the interface thread.
    out = run(os.path.join(BUILD, "music_switch"), "12", cwd=BUILD).stdout
    game_sw = [float(v) for v in re.findall(r"^game ([0-9.]+)", out, re.M)]
    bare_sw = [float(v) for v in re.findall(r"^bare ([0-9.]+)", out, re.M)]
    row("\"Следующая мелодия\", interface thread ms", game_sw, bare_sw, "<= 5 ms", 2, "bare rebuild")

    # Self-play: games per second of processor time of the process itself.
    rates = []
    for _ in range(3):
        p = subprocess.Popen([os.path.join(BUILD, "selfplay"), "--games", "20000", "--players", "8", "--seed", "1"],
                             stdout=subprocess.DEVNULL)
        _, _, usage = os.wait4(p.pid, 0)
        p.returncode = 0
        rates.append(20000 / max(usage.ru_utime + usage.ru_stime, 1e-9))
    row("selfplay --games 20000 --players 8, games per CPU s", rates, None, ">= 18000 (goal 20000)", 0)

    # "Компьютер+" alone at a table of 2, 4 and 8: every turn is its turn, so the process's own
    # processor time over the game's turns is its time a turn (the turn loop's share is tiny).
    for players, games, goal in ((2, 20, ""), (4, 6, "<= 20 ms"), (8, 2, "<= 60 ms")):
        per_turn = []
        for _ in range(ROUNDS):
            p = subprocess.Popen([os.path.join(BUILD, "selfplay"), "--games", str(games), "--seats", "S" * players,
                                  "--seed", "7"], stdout=subprocess.DEVNULL)
            _, status, usage = os.wait4(p.pid, 0)
            p.returncode = 0
            if status == 0:
                per_turn.append((usage.ru_utime + usage.ru_stime) * 1000 / (games * 25 * players))
        row(f"\"Компьютер+\" at {players} players, CPU ms a turn", per_turn, None, goal, 2)

    # A seat played through the seat protocol by our own "Компьютер+" in a child process, beside
    # the same player inside: processor time a game of both processes (the host reaps the program,
    # so its time is in the host's), the two taking turns.
    selfplay = os.path.join(BUILD, "selfplay")
    served, inside = [], []
    for _ in range(ROUNDS):
        for seats, extra, into in (("SX", ["--engine", f"X={selfplay} --engine-serve S"], served),
                                   ("SS", [], inside)):
            p = subprocess.Popen([selfplay, "--games", "20", "--seats", seats, "--seed", "7"] + extra,
                                 stdout=subprocess.DEVNULL)
            _, _, usage = os.wait4(p.pid, 0)
            p.returncode = 0
            into.append((usage.ru_utime + usage.ru_stime) * 1000 / 20)
    row("S through the seat protocol, CPU ms per 2-player game", served, inside, "<= 2x", 1, "S inside")

    # Network play on the loopback: a line of the table from the host's room to a WebSocket client,
    # against the same line through a bare TCP connection (medians of 200 lines a round).
    out = run(os.path.join(BUILD, "net_latency"), str(ROUNDS)).stdout
    row("host to client, one event over the loopback, us", [float(v) for v in re.findall(r"^room ([0-9.]+)", out, re.M)],
        [float(v) for v in re.findall(r"^tcp ([0-9.]+)", out, re.M)], "<= 1 ms", 1, "bare TCP")
    # The host's processor time a turn with 7 network seats (their players think on their own
    # clients) against the whole game played here by 8 "Компьютер+".
    hosted, local = [], []
    for _ in range(ROUNDS):
        h = subprocess.Popen([selfplay, "--host", "127.0.0.1:0", "--seats", "SRRRRRRR", "--games", "2", "--seed", "7"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        code = h.stdout.readline().split()[1]
        port = h.stdout.readline().split()[1]
        clients = [subprocess.Popen([selfplay, "--join", "127.0.0.1:" + port, "--code", code, "--seat", str(k)],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for k in range(1, 8)]
        threading.Thread(target=h.stdout.read, daemon=True).start()
        _, _, usage = os.wait4(h.pid, 0)
        h.returncode = 0
        for c in clients:
            c.wait()
        hosted.append((usage.ru_utime + usage.ru_stime) * 1000 / 400)
        p = subprocess.Popen([selfplay, "--games", "2", "--seats", "SSSSSSSS", "--seed", "7"], stdout=subprocess.DEVNULL)
        _, _, usage = os.wait4(p.pid, 0)
        p.returncode = 0
        local.append((usage.ru_utime + usage.ru_stime) * 1000 / 400)
    row("host with 7 network seats, CPU ms per turn", hosted, local, "", 2, "8 S played here")
    net_under_load(selfplay)
    phone_page(selfplay)

    widths = [max(len(r[i]) for r in ROWS + [("figure", "game", "baseline", "ratio", "goal")]) for i in range(5)]
    line = lambda r: "| " + " | ".join(r[i].ljust(widths[i]) for i in range(5)) + " |"
    print(line(("figure", "game", "baseline", "ratio", "goal")))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in ROWS:
        print(line(r))
    print("(median [lowest..highest])", flush=True)

    print("\nMicro-benchmarks (Google Benchmark):", flush=True)
    core = subprocess.run([os.path.join(BUILD, "core_bench"), f"--benchmark_repetitions={ROUNDS}",
                           "--benchmark_report_aggregates_only=true"])
    if core.returncode != 0:
        UNMEASURED.append("core_bench")
    if UNMEASURED:
        print("\nnot measured: " + "; ".join(UNMEASURED), flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
