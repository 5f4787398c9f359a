#!/usr/bin/env python3
"""Two phones at the table: a headless host (selfplay --host) with two network seats and a classic
computer serves the phone page; two headless Chromium browsers at 360x640, one in Russian and one
in English, open it from the address a QR code would hold and play their seats to the end by
touching the page's buttons; the English one comes through the page's form (the code typed in
small letters and the player's number). On the way: a purchase, a sale refused with its reason shown where the
player types, a free move, a page reloaded in the middle of its turn that comes back to the same
question, and the accessibility checker run over the page while it asks and at the end. At the end
each page's final table must equal the host's results. Screenshots of both pages are kept.

Usage: phones_game.py SELFPLAY AXE_JS OUT_FOLDER"""

import json
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from webdriver import Driver, WebDriverError, end_process, wait_for  # noqa: E402

GAME_SECONDS = 300

STATE = """
const b = document.body;
const q = document.getElementById('question');
const r = document.getElementById('refusal');
return {ask: b.dataset.ask || '', state: b.dataset.state || '', asks: b.dataset.asks || '',
        question: q ? q.textContent.trim() : '', refusal: r ? r.textContent.trim() : ''};
"""

FINAL = """
const rows = document.querySelectorAll('#final [data-seat]');
return Array.from(rows, r => [Number(r.dataset.seat), Number(r.dataset.result), r.classList.contains('winner')]);
"""

AXE = """
const done = arguments[arguments.length - 1];
axe.run(document, {resultTypes: ['violations']}).then(
  r => done(r.violations.map(v => ({id: v.id, impact: v.impact, help: v.help,
                                    nodes: v.nodes.slice(0, 3).map(n => n.target.join(' '))}))),
  e => done([{id: 'axe-failed', impact: 'critical', help: String(e), nodes: []}]));
"""


def fail(why):
    print(f"phones_game: {why}", file=sys.stderr)
    sys.exit(1)


class Host:
    """selfplay --host with its output read line by line."""

    def __init__(self, selfplay, folder):
        self.lines = []
        self.lock = threading.Lock()
        self.process = subprocess.Popen(
            [selfplay, "--host", "127.0.0.1:0", "--seats", "RRC", "--games", "1", "--seed", "7", "--trace",
             "--away", "60"],
            cwd=folder, stdout=subprocess.PIPE, stderr=open(os.path.join(folder, "host.err"), "wb"), text=True)
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            with self.lock:
                self.lines.append(line.rstrip("\n"))

    def value(self, prefix):
        with self.lock:
            for line in self.lines:
                if line.startswith(prefix):
                    return line[len(prefix):]
        return None

    def end(self):
        with self.lock:
            for line in self.lines:
                if line.startswith("{") and '"end"' in line:
                    return json.loads(line)["end"]
        return None

    def stop(self):
        end_process(self.process)


class Phone:
    """One seat's page and what its player has done so far."""

    def __init__(self, session, seat, language, url):
        self.session = session
        self.seat = seat
        self.language = language
        self.url = url
        self.handled = None     # the ask count last answered
        self.decisions = 0
        self.bought = 0
        self.refused = False
        self.reloaded = False
        self.free_moves = 0
        self.shots = set()

    def state(self):
        return self.session.run(STATE)

    def shot(self, name, folder):
        if name not in self.shots:
            self.shots.add(name)
            self.session.screenshot(os.path.join(folder, f"phone{self.seat}-{name}.png"))


def check_axe(phone, axe_source, where):
    phone.session.run(axe_source + "\nreturn true;")
    found = phone.session.run_async(AXE)
    bad = [v for v in found if v.get("impact") in ("serious", "critical")]
    for v in found:
        print(f"  axe ({where}, seat {phone.seat}): {v['impact']} {v['id']}: {v['help']} {v['nodes']}")
    if bad:
        fail(f"the page has {len(bad)} serious or critical accessibility findings {where}")


def decide(phone, s, axe_source, folder):
    """Answers the question the page shows by touching its controls."""
    ask = s["ask"]
    p = phone.session
    phone.decisions += 1
    if ask == "sell" and not phone.refused:
        # More shares than anyone holds: the host refuses, and the page says why where one types.
        phone.shot("asked", folder)
        check_axe(phone, axe_source, "while asking")
        p.click("#firm-1")
        p.type("#amount", "999999")
        p.click("#sell")
        wait_for("the refusal's reason", lambda: phone.state()["refusal"], 20)
        phone.refused = True
        phone.shot("refused", folder)
        return
    if ask == "sell" and phone.bought < 6:
        # One share of a firm a turn, going round the firms.
        firm = 1 + (phone.decisions % 8)
        p.click(f"#firm-{firm}")
        p.type("#amount", "1")
        p.click("#buy")
        phone.bought += 1
        return
    if ask == "free":
        phone.free_moves += 1
        firm = 1 + (phone.free_moves % 8)
        phone.shot("free", folder)
        p.click(f"#firm-{firm}")
        return
    p.click("#done")


def main():
    if len(sys.argv) != 4:
        fail("usage: phones_game.py SELFPLAY AXE_JS OUT_FOLDER")
    selfplay, axe_path, folder = sys.argv[1:]
    os.makedirs(folder, exist_ok=True)
    with open(axe_path, encoding="utf-8") as f:
        axe_source = f.read()
    host = Host(selfplay, folder)
    driver = None
    try:
        wait_for("the host's port", lambda: host.value("port: "), 20, 0.1)
        code, port = host.value("code: "), host.value("port: ")
        driver = Driver(log=os.path.join(folder, "chromedriver.log"))
        phones = []
        for seat, language in ((0, "ru"), (1, "en")):
            url = f"http://127.0.0.1:{port}/?code={code}&seat={seat + 1}"
            phone = Phone(driver.browser(360, 640, language), seat, language, url)
            if language == "ru":
                phone.session.open(url)
            else:
                # The form, as a player without the QR code fills it in.
                phone.session.open(f"http://127.0.0.1:{port}/")
                wait_for("the join form", lambda: phone.session.run(
                    "return !document.getElementById('join-form').hidden"), 20)
                phone.shot("form", folder)
                phone.session.type("#join-code", code.lower())
                phone.session.type("#join-seat", str(seat + 1))
                phone.session.click("#join-button")
                wait_for("the address the form makes", lambda: phone.session.run(
                    "return location.search") == f"?code={code}&seat={seat + 1}", 20)
            phones.append(phone)
        deadline = time.monotonic() + GAME_SECONDS
        ended = set()
        while len(ended) < len(phones):
            if time.monotonic() > deadline:
                fail("the game did not end in time")
            if host.process.poll() is not None and host.end() is None:
                fail("the host ended without a result")
            moved = False
            for phone in phones:
                if phone.seat in ended:
                    continue
                s = phone.state()
                if s["state"] == "refused":
                    fail(f"seat {phone.seat}'s page was refused: {s['question']}")
                if s["state"] == "ended":
                    ended.add(phone.seat)
                    continue
                if not s["ask"] or s["asks"] == phone.handled:
                    continue
                if phone.seat == 1 and not phone.reloaded and phone.decisions >= 3:
                    # Reloaded while its question waits: the same question comes back by itself.
                    phone.reloaded = True
                    phone.session.reload()
                    back = wait_for("the question after a reload",
                                    lambda: (lambda t: t if t["ask"] else None)(phone.state()), 20)
                    if back["ask"] != s["ask"] or back["question"] != s["question"]:
                        fail(f"after a reload the page asks {back['ask']!r} {back['question']!r}, "
                             f"not {s['ask']!r} {s['question']!r}")
                    phone.shot("reloaded", folder)
                    s = back
                phone.handled = s["asks"]
                decide(phone, s, axe_source, folder)
                moved = True
            if not moved:
                time.sleep(0.05)
        end = wait_for("the host's results", host.end, 20, 0.1)
        for phone in phones:
            phone.shot("final", folder)
            check_axe(phone, axe_source, "at the end")
            rows = phone.session.run(FINAL)
            table = {seat: result for seat, result, _ in rows}
            expected = dict(enumerate(end["results"]))
            if table != expected or [seat for seat, _, won in rows if won] != [end["winner"]]:
                fail(f"seat {phone.seat}'s final table {rows} is not the host's {expected}, winner {end['winner']}")
            if [result for _, result, _ in rows] != sorted(end["results"], reverse=True):
                fail(f"seat {phone.seat}'s final table is not in the order of the places: {rows}")
            if not phone.refused or phone.bought == 0 or not phone.reloaded and phone.seat == 1:
                fail(f"seat {phone.seat} did not try everything (refused {phone.refused}, bought {phone.bought})")
        # Each page's one refused sale, and no seat handed to the computer (the reload included).
        host.process.wait(20)
        time.sleep(0.2)
        with host.lock:
            seats = [line for line in host.lines if line.startswith("network seat:")]
        if len(seats) != 2 or any("refusals 1, handed to the computer 0" not in line for line in seats):
            fail(f"the host's account of the network seats: {seats}")
        print(f"phones_game: both pages end with the host's results {end['results']} "
              f"(winner {end['winner']}); decisions {[p.decisions for p in phones]}")
    except WebDriverError as e:
        fail(str(e))
    finally:
        if driver:
            driver.close()
        host.stop()


if __name__ == "__main__":
    main()
