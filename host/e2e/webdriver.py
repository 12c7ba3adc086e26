"""A small W3C WebDriver client for WebKitWebDriver, enough for the desktop suite."""
import json
import socket
import subprocess
import time
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebDriverError(Exception):
    pass


class Driver:
    def __init__(self):
        self.port = free_port()
        self.process = subprocess.Popen(
            ["WebKitWebDriver", f"--port={self.port}", "--host=127.0.0.1"],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        self.base = f"http://127.0.0.1:{self.port}"
        deadline = time.time() + 20
        while True:
            try:
                self.call("GET", "/status")
                return
            except (urllib.error.URLError, ConnectionError):
                if time.time() > deadline:
                    raise
                time.sleep(0.1)

    def call(self, method, path, body=None, timeout=60):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method, headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read() or b"null").get("value")
        except urllib.error.HTTPError as error:
            raise WebDriverError(error.read().decode(errors="replace")) from None

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


class Session:
    """One app process driven through WebDriver."""

    def __init__(self, driver, binary, args=()):
        self.driver = driver
        capabilities = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {"binary": str(binary), "args": list(args)}}}}
        self.id = driver.call("POST", "/session", capabilities, timeout=90)["sessionId"]
        self.path = f"/session/{self.id}"

    def run(self, script, *args, timeout=60):
        """Runs an async function body; `done` is its last argument's callback."""
        wrapped = "const done = arguments[arguments.length - 1];" + script
        return self.driver.call("POST", self.path + "/execute/async", {"script": wrapped, "args": list(args)}, timeout=timeout)

    def invoke(self, command, args=None):
        """Calls a host command from the page; returns {ok, value} or {ok: false, error}."""
        return self.run(
            "window.__QUENBY__.invoke(arguments[0], arguments[1])"
            ".then(v => done({ok: true, value: v === undefined ? null : v}), e => done({ok: false, error: String(e.message)}));",
            command,
            args or {},
        )

    def wait_for(self, condition_script, timeout=20):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = self.run(f"done({condition_script});")
            if value:
                return value
            time.sleep(0.2)
        raise AssertionError(f"timed out waiting for {condition_script}")

    def set_script_timeout(self, milliseconds):
        self.driver.call("POST", self.path + "/timeouts", {"script": milliseconds})

    def click(self, css):
        """Clicks the first element matching `css` as a user would (a user gesture for the page)."""
        found = self.driver.call("POST", self.path + "/element", {"using": "css selector", "value": css})
        element = next(iter(found.values()))
        self.driver.call("POST", f"{self.path}/element/{element}/click", {})

    def navigate(self, url):
        self.driver.call("POST", self.path + "/url", {"url": url})

    def url(self):
        return self.driver.call("GET", self.path + "/url")

    def title(self):
        return self.driver.call("GET", self.path + "/title")

    def set_rect(self, width, height):
        return self.driver.call("POST", self.path + "/window/rect", {"width": width, "height": height})

    def end(self):
        try:
            self.driver.call("DELETE", self.path, timeout=20)
        except (WebDriverError, urllib.error.URLError, ConnectionError, TimeoutError):
            pass
