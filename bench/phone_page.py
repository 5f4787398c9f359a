#!/usr/bin/env python3
"""The phone page's figures, for bench/run.py: the bytes a phone loads on its first visit, and the
time from a purchase touched on the page to the host's next question shown there (the page to the
host and back over the loopback, the host's check of the trade, and the page's frame), in a headless
Chromium at 360x640 against `selfplay --host` with one network seat and a classic computer.

Usage: phone_page.py SELFPLAY TRIPS
Prints "weight BYTES" once and "trip MS" for each purchase."""

import os
import subprocess
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from webdriver import Driver, wait_for  # noqa: E402

WEIGHT = """
const nav = performance.getEntriesByType('navigation')[0];
return nav.transferSize + performance.getEntriesByType('resource').reduce((n, r) => n + r.transferSize, 0);
"""

# Touches "Купить" and waits, in the page, for the question that answers it to be painted.
TRIP = """
const done = arguments[arguments.length - 1];
const before = document.body.dataset.asks;
const start = performance.now();
const seen = new MutationObserver(() => {
  if (document.body.dataset.asks === before) return;
  seen.disconnect();
  requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
});
seen.observe(document.body, {attributes: true, attributeFilter: ['data-asks']});
document.getElementById('buy').click();
"""


def main():
    selfplay, trips = sys.argv[1], int(sys.argv[2])
    host = subprocess.Popen([selfplay, "--host", "127.0.0.1:0", "--seats", "RC", "--games", "1", "--seed", "3",
                             "--away", "30"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    driver = None
    try:
        code = host.stdout.readline().split()[1]
        port = host.stdout.readline().split()[1]
        threading.Thread(target=host.stdout.read, daemon=True).start()
        driver = Driver()
        page = driver.browser(360, 640, "ru")
        page.open(f"http://127.0.0.1:{port}/?code={code}&seat=1")
        wait_for("the first question", lambda: page.run("return document.body.dataset.ask") == "sell", 30)
        print(f"weight {page.run(WEIGHT)}", flush=True)
        # One share of the cheapest firm at a time: the turn goes on, and the next question comes.
        page.click("#firm-1")
        page.type("#amount", "1")
        for _ in range(trips):
            print(f"trip {page.run_async(TRIP, timeout=20):.3f}", flush=True)
            page.type("#amount", "1")
    finally:
        if driver:
            driver.close()
        host.kill()
        host.wait()


if __name__ == "__main__":
    main()
