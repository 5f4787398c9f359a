"""A small WebDriver client over the standard library: enough to drive a headless Chromium through
chromedriver (open a page, find elements, click, type, run a script, reload, take a screenshot).
Every call is bounded in time; the driver and its browsers end with the `Driver` object."""

import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


class WebDriverError(RuntimeError):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Driver:
    """chromedriver, started on a free loopback port."""

    def __init__(self, chromedriver="/usr/bin/chromedriver", log=None):
        self.port = free_port()
        self.base = f"http://127.0.0.1:{self.port}"
        self.sessions = []
        out = open(log, "ab") if log else subprocess.DEVNULL
        self.process = subprocess.Popen([chromedriver, f"--port={self.port}", "--allowed-ips=127.0.0.1"],
                                        stdout=out, stderr=out)
        deadline = time.monotonic() + 20
        while True:
            try:
                self.call("GET", "/status")
                break
            except (OSError, WebDriverError):
                if time.monotonic() > deadline or self.process.poll() is not None:
                    self.close()
                    raise WebDriverError("chromedriver did not start")
                time.sleep(0.1)

    def call(self, method, path, body=None, timeout=30):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                value = json.loads(answer.read() or b"{}")
        except urllib.error.HTTPError as e:
            try:
                value = json.loads(e.read())
            except ValueError:
                raise WebDriverError(f"{method} {path}: HTTP {e.code}") from None
            error = value.get("value", {})
            raise WebDriverError(f"{method} {path}: {error.get('error')}: {error.get('message', '')[:300]}") from None
        return value.get("value")

    def browser(self, width=360, height=640, language="ru", binary="/usr/bin/chromium"):
        """A new headless browser with a phone-sized window in the given language."""
        profile = tempfile.mkdtemp(prefix="torvik-browser-")
        options = {
            "binary": binary,
            "args": ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     f"--window-size={width},{height}", f"--lang={language}", f"--user-data-dir={profile}",
                     "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync"],
            "prefs": {"intl.accept_languages": language},
            "mobileEmulation": {"deviceMetrics": {"width": width, "height": height, "pixelRatio": 2.0, "touch": True}},
        }
        value = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:chromeOptions": options, "pageLoadStrategy": "normal"}}}, timeout=60)
        session = Session(self, value["sessionId"], profile)
        self.sessions.append(session)
        return session

    def close(self):
        for s in self.sessions:
            s.quit()
        self.sessions = []
        end_process(self.process)


class Session:
    def __init__(self, driver, sid, profile):
        self.driver = driver
        self.sid = sid
        self.profile = profile
        self.alive = True

    def call(self, method, path, body=None, timeout=30):
        return self.driver.call(method, f"/session/{self.sid}{path}", body, timeout)

    def open(self, url):
        self.call("POST", "/url", {"url": url}, timeout=60)

    def reload(self):
        self.call("POST", "/refresh", {}, timeout=60)

    def run(self, script, *args):
        """Runs `script` (a function body) in the page and gives back what it returns."""
        return self.call("POST", "/execute/sync", {"script": script, "args": list(args)})

    def run_async(self, script, *args, timeout=60):
        self.call("POST", "/timeouts", {"script": int(timeout * 1000)})
        return self.call("POST", "/execute/async", {"script": script, "args": list(args)}, timeout=timeout + 10)

    def find(self, css):
        """The element `css` selects, or None."""
        found = self.call("POST", "/elements", {"using": "css selector", "value": css})
        return found[0][ELEMENT] if found else None

    def click(self, css):
        element = self.find(css)
        if element is None:
            raise WebDriverError(f"no element {css}")
        self.call("POST", f"/element/{element}/click", {})

    def type(self, css, text):
        element = self.find(css)
        if element is None:
            raise WebDriverError(f"no element {css}")
        self.call("POST", f"/element/{element}/clear", {})
        self.call("POST", f"/element/{element}/value", {"text": text})

    def screenshot(self, path):
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.call("GET", "/screenshot")))

    def quit(self):
        if self.alive:
            self.alive = False
            try:
                self.driver.call("DELETE", f"/session/{self.sid}", timeout=20)
            except (OSError, WebDriverError):
                pass
            shutil.rmtree(self.profile, ignore_errors=True)


def end_process(process):
    """Ends a child: asked first, killed after 5 s."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def wait_for(what, check, seconds, step=0.05):
    """Calls `check` until it gives something true, or fails after `seconds`."""
    deadline = time.monotonic() + seconds
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise WebDriverError(f"timed out waiting for {what}")
        time.sleep(step)


if __name__ == "__main__":
    # A quick look: python3 webdriver.py URL shot.png
    import sys
    d = Driver()
    try:
        s = d.browser()
        s.open(sys.argv[1])
        time.sleep(1)
        s.screenshot(sys.argv[2])
        print(s.run("return document.title"))
    finally:
        d.close()
    os._exit(0)
