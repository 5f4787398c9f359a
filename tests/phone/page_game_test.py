#!/usr/bin/env python3
"""The phone page plays a whole hosted game in a real browser: headless chromium driven through
chromedriver's WebDriver (plain HTTP, no client library), against the game's own host.

    page_game_test.py SELFPLAY

The page is opened without an address first and its form fills in the code and the player's
number (2: the protocol's seat 1); then it answers every question of seat 1 of a 2-seat game by its
buttons, is reloaded in the middle of a question (the same question must come back, with the seat's
token), shows the host's refusal of a purchase the cash cannot pay in the game's words where the
player types, and at the end shows the host's own results.
Everything runs on 127.0.0.1 and is bounded in time."""
import json
import os
import random
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

LIMIT = 240  # seconds for the whole game
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


def fail(why):
    print("FAIL: " + why, flush=True)
    sys.exit(1)


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Browser:
    """Just enough WebDriver: open, look up, click, type, run a script, wait for a condition."""

    def __init__(self, driver, profile):
        self.port = free_port()
        self.proc = subprocess.Popen([driver, "--port=%d" % self.port], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.base = "http://127.0.0.1:%d" % self.port
        deadline = time.time() + 20
        while True:
            try:
                urllib.request.urlopen(self.base + "/status", timeout=1)
                break
            except OSError:
                if time.time() > deadline:
                    fail("chromedriver did not start")
                time.sleep(0.1)
        options = {"args": ["--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=360,640",
                            "--lang=ru-RU", "--user-data-dir=" + profile],
                   "prefs": {"intl.accept_languages": "ru-RU"}}
        session = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:chromeOptions": options}}})
        self.session = "/session/" + session["sessionId"]

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=30) as answer:
                return json.loads(answer.read())["value"]
        except urllib.error.HTTPError as e:
            fail("WebDriver %s %s: %s" % (method, path, e.read().decode()[:400]))

    def do(self, method, path, body=None):
        return self.call(method, self.session + path, body)

    def open(self, url):
        self.do("POST", "/url", {"url": url})

    def js(self, script):
        return self.do("POST", "/execute/sync", {"script": script, "args": []})

    def element(self, css):
        return self.do("POST", "/element", {"using": "css selector", "value": css})[ELEMENT]

    def click(self, css):
        self.do("POST", "/element/%s/click" % self.element(css), {})

    def type(self, css, text):
        e = self.element(css)
        self.do("POST", "/element/%s/clear" % e, {})
        self.do("POST", "/element/%s/value" % e, {"text": text})

    def text(self, css):
        return self.js("return document.querySelector(%s).textContent" % json.dumps(css))

    def wait(self, script, seconds, what):
        deadline = time.time() + seconds
        while time.time() < deadline:
            value = self.js(script)
            if value:
                return value
            time.sleep(0.03)
        fail("waited %g s for %s; status: %r" % (seconds, what, self.text("#status")))

    def close(self):
        try:
            self.call("DELETE", self.session)
        finally:
            self.proc.terminate()
            self.proc.wait(10)


class Host:
    def __init__(self, selfplay):
        self.p = subprocess.Popen([selfplay, "--host", "127.0.0.1:0", "--seats", "CR", "--games", "1", "--seed", "5",
                                   "--away", "120", "--trace"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.out, self.err = [], []
        threading.Thread(target=lambda: [self.out.append(l.rstrip("\n")) for l in self.p.stdout], daemon=True).start()
        threading.Thread(target=lambda: [self.err.append(l.rstrip("\n")) for l in self.p.stderr], daemon=True).start()
        deadline = time.time() + 20
        while not any(l.startswith("port: ") for l in self.out):
            if time.time() > deadline or self.p.poll() is not None:
                fail("the host did not start: %s" % "\n".join(self.err[-5:]))
            time.sleep(0.05)
        self.code = next(l for l in self.out if l.startswith("code: ")).split()[1]
        self.port = next(l for l in self.out if l.startswith("port: ")).split()[1]


# The state of the question: what is asked and the turn line the position gives.
ASKED = "return document.body.dataset.ask"
ASKS = "return document.body.dataset.asks"
QUESTION = ("return [document.body.dataset.ask, document.getElementById('turn-line').textContent, "
            "document.getElementById('question').textContent]")


def play(host, browser):
    base = "http://127.0.0.1:%s/" % host.port
    rng = random.Random(5)

    # The form: the code as a player types it (small letters) and the player's number from 1.
    browser.open(base)
    browser.wait("return !document.getElementById('join-form').hidden", 10, "the join form")
    browser.type("#join-code", host.code.lower())
    browser.type("#join-seat", "2")
    browser.click("#join-button")
    browser.wait("return location.search === %s" % json.dumps("?code=%s&seat=1" % host.code), 10, "the address")

    asks = reloads = refused = 0
    deadline = time.time() + LIMIT
    while time.time() < deadline:
        asked = browser.wait(ASKED + " || (document.body.dataset.state === 'ended' && 'ended')", 60, "a question")
        if asked == "ended":
            break
        asks += 1
        state = browser.js(QUESTION)
        if browser.js("return document.body.dataset.state") != "playing" or not state[2]:
            fail("asked %r without the question shown: %r" % (asked, state))
        if asks in (4, 11):
            # A reload at the question: the page comes back with its token to the same question.
            browser.open(base + "?code=%s&seat=1" % host.code)
            browser.wait(ASKED, 15, "the question after a reload")
            again = browser.js(QUESTION)
            if again[:2] != state[:2]:
                fail("after a reload the question was %r, not %r" % (again, state))
            reloads += 1
            continue
        if asked == "free":
            browser.click("#firm-%d" % rng.randint(1, 8))
        elif asked in ("sell", "buy") and not refused:
            # More than the cash can pay: the host refuses and asks again; the page says why in
            # the game's words, with the cash it sees.
            count = browser.js(ASKS)
            browser.click("#firm-8")
            browser.type("#amount", "800000")
            browser.click("#buy")
            browser.wait("return document.body.dataset.asks !== %s" % json.dumps(count), 10, "the question again")
            reason = browser.text("#refusal")
            if browser.js(ASKED) != asked or not reason.startswith("Не хватает денег: нужно "):
                fail("a purchase past the cash was refused with %r, asked %r" % (reason, browser.js(ASKED)))
            refused += 1
            continue
        elif asked == "sell" and rng.random() < 0.4:
            held = browser.js("return [...document.querySelectorAll('#prices tbody tr')]"
                              ".map(r => Number(r.cells[2].textContent.replace(/\\D/g, '')))")
            firms = [f for f in range(1, 9) if held[f - 1] > 0]
            if not firms:
                browser.click("#done")
                continue
            firm = rng.choice(firms)
            browser.click("#firm-%d" % firm)
            browser.type("#amount", str(rng.randint(1, held[firm - 1])))
            browser.click("#sell")
        elif rng.random() < 0.5:
            # A purchase the cash can pay, by the page's own count of what can be bought.
            firm = rng.randint(1, 8)
            browser.click("#firm-%d" % firm)
            most = re.findall(r"\d[\d\u00a0 ]*", browser.text("#holding"))
            can = int(re.sub(r"\D", "", most[-1])) if most else 0
            browser.type("#amount", str(min(can, rng.randint(0, 40))))
            browser.click("#buy")
        else:
            browser.click("#done")
        browser.wait("return document.body.dataset.ask === '' || document.getElementById('refusal').textContent === ''",
                     10, "the answer to go")
    else:
        fail("the game did not end within %d s" % LIMIT)

    if reloads != 2 or refused != 1:
        fail("the game ended after %d questions, before the reloads and the refused purchase" % asks)
    rows = browser.js("return [...document.querySelectorAll('#final tbody tr')]"
                      ".map(r => [Number(r.dataset.seat), Number(r.dataset.result), r.classList.contains('winner')])")
    return asks, rows


def main():
    selfplay = sys.argv[1]
    driver = shutil.which("chromedriver")
    if not driver:
        fail("no chromedriver")
    host = Host(selfplay)
    profile = tempfile.mkdtemp(prefix="torvik-phone-")
    browser = Browser(driver, profile)
    try:
        asks, rows = play(host, browser)
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    try:
        rc = host.p.wait(60)
    except subprocess.TimeoutExpired:
        host.p.kill()
        fail("the host did not end after the game")
    ends = [json.loads(l)["end"] for l in host.out if l.startswith("{") and '"end"' in l]
    if rc != 0 or len(ends) != 1:
        fail("the host ended %d with %d game ends:\n%s" % (rc, len(ends), "\n".join(host.err[-10:])))
    results, winner = ends[0]["results"], ends[0]["winner"]
    shown = {seat: result for seat, result, _ in rows}
    if shown != dict(enumerate(results)) or [s for s, _, w in rows if w] != [winner]:
        fail("the page's final table %r is not the host's %r, winner %d" % (rows, results, winner))
    if [r for _, r, _ in rows] != sorted(results, reverse=True):
        fail("the final table is not in the order of the places: %r" % rows)
    seat_line = next((l for l in host.out if l.startswith("network seat:")), "")
    if not re.search(r"refusals 1, handed to the computer 0", seat_line):
        fail("the host refused the page more than the one purchase, or handed its seat over: %r" % seat_line)
    print("%d questions answered, 2 reloads, the final table as the host's: %r" % (asks, rows))


if __name__ == "__main__":
    main()
