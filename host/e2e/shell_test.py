"""The desktop window chrome: title bar, tabs, zoom, close-to-hide and the update dialog.

Run through scripts/e2e-desktop.sh (X server and session bus). The app talks to a real local
service on a free loopback port, which also publishes a signed update package.
"""
import base64
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

HOST_DIR = Path(__file__).resolve().parent.parent
BUILT_BINARY = Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build/host/quenby").resolve()

sys.path.insert(0, str(Path(__file__).parent))
from desktop_test import Tray  # noqa: E402
from webdriver import Driver, Session  # noqa: E402
SERVICE_BINARY = BUILT_BINARY.parent.parent / "local-service" / "quenby-local-service"
TEST_KEY = HOST_DIR / "tests" / "keys" / "test-update.key"

TITLEBAR = "document.querySelector('[data-testid=desktop-titlebar]')"
TAB_TITLES = "[...document.querySelectorAll('[data-testid=desktop-titlebar] [role=tab]')].map((t) => t.textContent.trim())"


def free_port():
    import socket
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class ShellChrome(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = Path(tempfile.mkdtemp(prefix="quenby-shell-"))
        for name in ("config", "cache", "data", "bin", "service", "updates"):
            (cls.root / name).mkdir()
        os.environ.update({"XDG_CONFIG_HOME": str(cls.root / "config"), "XDG_CACHE_HOME": str(cls.root / "cache"),
                           "XDG_DATA_HOME": str(cls.root / "data"), "NO_AT_BRIDGE": "1", "GTK_A11Y": "none"})
        cls.binary = cls.root / "bin" / "quenby"
        shutil.copy2(BUILT_BINARY, cls.binary)
        cls.publish_update()
        port = free_port()
        cls.origin = f"http://127.0.0.1:{port}"
        cls.service = subprocess.Popen(
            [str(SERVICE_BINARY), "--port", str(port), "--data", str(cls.root / "service"), "--updates", str(cls.root / "updates")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.wait_for_service()
        cls.helpers = [subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                       for program in ("status-notifier-watcher",)]
        time.sleep(0.5)
        cls.driver = Driver()
        cls.session = Session(cls.driver, cls.binary, ["--automation", f"--service-url={cls.origin}"])
        cls.session.wait_for(f"document.readyState === 'complete' && !!{TITLEBAR}", timeout=40)

    @classmethod
    def tearDownClass(cls):
        cls.session.end()
        cls.driver.stop()
        cls.service.terminate()
        cls.service.wait(timeout=10)
        for helper in cls.helpers:
            helper.terminate()
            helper.wait(timeout=10)
        # A restarted app is no longer the WebDriver session's; end it by its id.
        for pid in cls.app_pids():
            os.kill(int(pid), signal.SIGTERM)
        shutil.rmtree(cls.root, ignore_errors=True)

    @classmethod
    def app_pids(cls):
        return set(subprocess.run(["pgrep", "-f", str(cls.binary)], capture_output=True, text=True).stdout.split())

    @classmethod
    def wait_for_service(cls):
        import urllib.request
        deadline = time.time() + 20
        while time.time() < deadline:
            try:
                urllib.request.urlopen(cls.origin + "/api/desktop-updates/latest.json", timeout=2)
                return
            except Exception:  # noqa: BLE001 - still starting
                time.sleep(0.1)
        raise AssertionError("the local service did not start")

    @classmethod
    def publish_update(cls):
        package = cls.binary.read_bytes() + b"\0quenby update 9.9.9\0"
        package_file = cls.root / "updates" / "quenby-9.9.9.bin"
        package_file.write_bytes(package)
        subprocess.run(["minisign", "-S", "-s", str(TEST_KEY), "-m", str(package_file), "-t", "quenby 9.9.9"],
                       check=True, capture_output=True, input=b"\n", timeout=30)
        signature = Path(str(package_file) + ".minisig").read_text()
        cls.package = package
        cls.manifest_file = cls.root / "updates" / "latest.json"
        cls.manifest = {"version": "9.9.9", "notes": "Faster start-up", "pub_date": "2026-12-01T00:00:00Z",
                        "platforms": {"linux-x86_64": {"url": "", "signature": base64.b64encode(signature.encode()).decode()}}}

    def run_js(self, script, *args):
        return self.session.run(script, *args)

    def click(self, css, text=None):
        """A real pointer click through WebDriver (menus open on pointer events, not on click())."""
        path = self.session.path
        found = self.session.driver.call("POST", path + "/elements", {"using": "css selector", "value": css})
        for element in found:
            ident = next(iter(element.values()))
            label = self.session.driver.call("GET", f"{path}/element/{ident}/text")
            if text is None or label.strip().startswith(text):
                self.session.driver.call("POST", f"{path}/element/{ident}/click", {})
                time.sleep(0.2)
                return
        raise AssertionError(f"nothing to click at {css} {text or ''}")

    def press(self, key):
        self.run_js("document.dispatchEvent(new KeyboardEvent('keydown', {key: arguments[0], ctrlKey: true, bubbles: true}));"
                    "setTimeout(() => done(true), 300);", key)

    def visible(self):
        return self.session.invoke("window.is_visible")["value"]

    def test_01_title_bar_and_tabs(self):
        menus = self.run_js(f"done([...{TITLEBAR}.querySelectorAll('[role=menubar] > *')].map((m) => m.textContent.trim()))")
        self.assertEqual(menus, ["File", "Edit", "View", "Help"])
        self.assertEqual(len(self.run_js(f"done({TAB_TITLES})")), 1)

        self.press("t")
        self.session.wait_for(f"{TAB_TITLES}.length === 2")
        self.session.wait_for("location.pathname !== '/'")

        # A Ctrl-click on an own link opens a background tab at the end and stays put.
        before = self.session.url()
        self.run_js("const a = document.createElement('a'); a.href = '/settings/tools'; a.textContent = ' Tool settings ';"
                    "document.body.append(a);"
                    "a.dispatchEvent(new MouseEvent('click', {ctrlKey: true, bubbles: true, cancelable: true}));"
                    "a.remove(); setTimeout(() => done(true), 300);")
        self.assertEqual(self.run_js(f"done({TAB_TITLES})")[-1], "Tool settings")
        self.assertEqual(self.session.url(), before)

        self.press("w")
        self.session.wait_for(f"{TAB_TITLES}.length === 2")
        stored = json.loads(self.run_js("done(localStorage.getItem('quenby-desktop-tabs'))"))
        self.assertEqual(len(stored["tabs"]), 2)

    def test_02_menu_and_keyboard_share_one_zoom_level(self):
        width = self.run_js("done(window.innerWidth)")
        for _ in range(5):
            self.click("[data-testid=desktop-titlebar] [role=menubar] > *", "View")
            self.click("[role=menu] [role=menuitem]", "Zoom In")
        self.press("=")
        zoomed = self.run_js("done(window.innerWidth)")
        self.assertAlmostEqual(width / zoomed, 1.6, delta=0.05)
        self.press("0")
        self.assertAlmostEqual(self.run_js("done(window.innerWidth)"), width, delta=2)

    def test_03_close_hides_the_main_window_and_the_tray_brings_it_back(self):
        self.run_js(f"{TITLEBAR}.querySelector('button[aria-label=Close]').click(); done(true);")
        deadline = time.time() + 10
        while self.visible() and time.time() < deadline:
            time.sleep(0.2)
        self.assertFalse(self.visible())
        Tray().click("Show Quenby")
        deadline = time.time() + 10
        while not self.visible() and time.time() < deadline:
            time.sleep(0.2)
        self.assertTrue(self.visible())
        self.assertTrue(self.run_js(f"done(!!{TITLEBAR})"))

    def test_04_update_dialog_downloads_and_restarts(self):
        manifest = dict(self.manifest)
        manifest["platforms"]["linux-x86_64"]["url"] = self.origin + "/api/desktop-updates/quenby-9.9.9.bin"
        self.manifest_file.write_text(json.dumps(manifest))
        # A new page load starts the ten-second check again.
        self.run_js("location.reload(); done(true);")
        self.session.wait_for(f"document.readyState === 'complete' && !!{TITLEBAR}", timeout=40)
        self.run_js("window.__titles = []; new MutationObserver(() => {"
                    " const t = document.querySelector('[role=dialog] [data-dialog-title]')?.textContent.trim();"
                    " const p = [...document.querySelectorAll('[role=dialog] p')].map((e) => e.textContent).join(' ');"
                    " const entry = t + ' | ' + p; if (window.__titles.at(-1) !== entry) window.__titles.push(entry);"
                    "}).observe(document.body, {subtree: true, childList: true, characterData: true}); done(true);")
        self.session.wait_for("window.__titles.some((t) => t.startsWith('Update Available'))", timeout=30)
        self.assertIn("v9.9.9", self.run_js("done(document.querySelector('[role=dialog]').textContent)"))
        self.click("[role=dialog] button", "Update & Restart")
        self.session.wait_for("window.__titles.some((t) => t.startsWith('Update Ready'))", timeout=60)
        titles = self.run_js("done(window.__titles)")
        self.assertTrue(any(t.startswith("Downloading Update... | Downloading update...") for t in titles), titles)
        self.assertEqual(self.binary.read_bytes(), self.package)

        pids = self.app_pids()
        self.click("[role=dialog] button", "Restart Now")
        deadline = time.time() + 20
        while time.time() < deadline:
            now = self.app_pids()
            if now and not (now & pids):
                break
            time.sleep(0.3)
        self.assertTrue(now and not (now & pids), "the app did not restart")


if __name__ == "__main__":
    unittest.main(verbosity=2)
