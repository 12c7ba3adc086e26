"""The desktop window chrome: title bar, tabs, zoom, close-to-hide and the update dialog.

Run through scripts/e2e-desktop.sh (X server and session bus). The app talks to a real local
service on a free loopback port, which also publishes a signed update package.
"""
import base64
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest
from pathlib import Path

HOST_DIR = Path(__file__).resolve().parent.parent
BUILT_BINARY = Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build/host/quenby").resolve()

sys.path.insert(0, str(Path(__file__).parent))
from desktop_test import HOST_FETCH, Tray  # noqa: E402
from sandbox import copy_app, make_home, start_helpers, start_local_service, stop_processes  # noqa: E402
from webdriver import Driver, Session, WebDriverError  # noqa: E402

TEST_KEY = HOST_DIR / "tests" / "keys" / "test-update.key"

TITLEBAR = "document.querySelector('[data-testid=desktop-titlebar]')"
TAB_TITLES = "[...document.querySelectorAll('[data-testid=desktop-titlebar] [role=tab]')].map((t) => t.textContent.trim())"
ACTIVE_TAB = "document.querySelector('[data-testid=desktop-titlebar] [role=tab][aria-selected=true]')?.textContent.trim()"
PROJECT_DASHBOARD = "/harbourline/riverside/dashboard"
DEMO_PASSWORD = os.environ.get("QUENBY_DEMO_PASSWORD", "Quenby-Demo-2026!")


class ShellChrome(unittest.TestCase):
    """One app against one local service; the tests run in order and share the window."""

    @classmethod
    def setUpClass(cls):
        cls.root = make_home("quenby-shell-", "service", "updates")
        cls.binary = copy_app(BUILT_BINARY, cls.root)
        cls.publish_update()
        cls.service = None
        cls.helpers = []
        cls.driver = None
        cls.session = None
        try:
            cls.service, cls.origin = start_local_service(BUILT_BINARY, cls.root / "service", "--updates", str(cls.root / "updates"))
            cls.helpers = start_helpers("status-notifier-watcher")
            cls.driver = Driver()
            # Shared links point at the service's public web address, here another name of the same service.
            cls.public_url = cls.origin.replace("127.0.0.1", "localhost")
            cls.session = Session(cls.driver, cls.binary,
                                  ["--automation", f"--service-url={cls.origin}", f"--public-url={cls.public_url}"])
            cls.session.wait_for(f"document.readyState === 'complete' && !!{TITLEBAR}", timeout=40)
            cls.sign_in("ava@harbourline.test")
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        if cls.session:
            cls.session.end()
        if cls.driver:
            cls.driver.stop()
        stop_processes([cls.service] if cls.service else [])
        stop_processes(cls.helpers)
        # A restarted app is no longer the WebDriver session's; end it by its id.
        for pid in cls.app_pids():
            os.kill(int(pid), signal.SIGTERM)
        shutil.rmtree(cls.root, ignore_errors=True)

    @classmethod
    def app_pids(cls):
        return set(subprocess.run(["pgrep", "-f", str(cls.binary)], capture_output=True, text=True).stdout.split())

    @classmethod
    def running_images(cls):
        """The inodes of the executables the app's processes run."""
        images = set()
        for pid in cls.app_pids():
            try:
                images.add(os.stat(f"/proc/{pid}/exe").st_ino)
            except OSError:
                pass  # exited meanwhile
        return images

    @classmethod
    def sign_in(cls, email):
        """Signs in through the host's HTTP facility (the cookie lands in its jar), then loads the project."""
        answer = cls.session.run(HOST_FETCH, cls.origin + "/api/auth/login", "POST",
                                 json.dumps({"email": email, "password": DEMO_PASSWORD}))
        assert answer["ok"] and answer["value"]["status"] == 200, answer
        cls.load(PROJECT_DASHBOARD)

    @classmethod
    def load(cls, path):
        """Loads a path as a new page and waits until the workspace shows it."""
        cls.session.run("location.assign(arguments[0]); done(true);", path)
        cls.session.wait_for(f"location.pathname === {json.dumps(path)} && document.readyState === 'complete' && "
                             "!!document.querySelector('aside[aria-label=Sidebar]')", timeout=40)

    @classmethod
    def publish_update(cls):
        package = cls.binary.read_bytes() + b"\0quenby update 9.9.9\0"
        package_file = cls.root / "updates" / "quenby-9.9.9.bin"
        package_file.write_bytes(package)
        subprocess.run(["minisign", "-S", "-s", str(TEST_KEY), "-m", str(package_file), "-t", "version:9.9.9 platform:linux-x86_64"],
                       check=True, capture_output=True, input=b"\n", timeout=30)
        signature = Path(str(package_file) + ".minisig").read_text()
        cls.package = package
        cls.manifest_file = cls.root / "updates" / "latest.json"
        cls.manifest = {"version": "9.9.9", "notes": "Faster start-up", "pub_date": "2026-12-01T00:00:00Z",
                        "platforms": {"linux-x86_64": {"url": "", "signature": base64.b64encode(signature.encode()).decode()}}}

    def run_js(self, script, *args):
        return self.session.run(script, *args)

    def click(self, css, text=None):
        """A real pointer click through WebDriver (menus open on pointer events, not on click()) on the
        first element at `css` whose text starts with `text`."""
        deadline = time.time() + 10
        while not self.run_js(
                "const [css, text] = arguments;"
                "document.querySelectorAll('[data-e2e-target]').forEach((e) => e.removeAttribute('data-e2e-target'));"
                "const target = [...document.querySelectorAll(css)].find((e) => text === null || e.textContent.trim().startsWith(text));"
                "target?.setAttribute('data-e2e-target', ''); done(!!target);", css, text):
            self.assertLess(time.time(), deadline, f"nothing to click at {css} {text or ''}")
            time.sleep(0.2)
        path = self.session.path
        element = self.session.driver.call("POST", path + "/element", {"using": "css selector", "value": "[data-e2e-target]"})
        self.session.driver.call("POST", f"{path}/element/{next(iter(element.values()))}/click", {})
        time.sleep(0.2)

    def choose_from_menu(self, menu, entry):
        """Opens a title-bar menu and chooses an entry. Pointer events are sent from the page: a
        WebDriver click misses its target once the page is zoomed."""
        self.run_js("const trigger = [...document.querySelectorAll('[data-testid=desktop-titlebar] [role=menubar] > *')]"
                    "  .find((e) => e.textContent.trim() === arguments[0]);"
                    "trigger.dispatchEvent(new PointerEvent('pointerdown', {bubbles: true, cancelable: true, button: 0, pointerType: 'mouse'}));"
                    "done(true);", menu)
        self.session.wait_for("[...document.querySelectorAll('[role=menu][data-state=open] [role=menuitem]')]"
                              f".some((e) => e.textContent.trim().startsWith({json.dumps(entry)}))")
        self.run_js("[...document.querySelectorAll('[role=menu][data-state=open] [role=menuitem]')]"
                    "  .find((e) => e.textContent.trim().startsWith(arguments[0])).click();"
                    "setTimeout(() => done(true), 300);", entry)
        self.session.wait_for("!document.querySelector('[role=menu][data-state=open]')")

    def press(self, key):
        """Presses Ctrl+key on the page; callers wait for what the shortcut does."""
        self.run_js("document.dispatchEvent(new KeyboardEvent('keydown', {key: arguments[0], ctrlKey: true, bubbles: true}));"
                    "done(true);", key)

    def visible(self):
        return self.session.invoke("window.is_visible")["value"]

    def wait_visible(self, wanted):
        deadline = time.time() + 10
        while self.visible() != wanted and time.time() < deadline:
            time.sleep(0.2)
        self.assertEqual(self.visible(), wanted)

    def stored_tabs(self):
        stored = json.loads(self.run_js("done(localStorage.getItem('quenby-desktop-tabs'))"))
        active = next(tab for tab in stored["tabs"] if tab["id"] == stored["activeTabId"])
        return [tab["url"] for tab in stored["tabs"]], active["url"]

    def pathname(self):
        return self.run_js("done(location.pathname)")

    def test_01_a_new_page_load_shows_its_own_address_in_the_active_tab(self):
        # Signing in loaded the project as a new page: the window's stored tab follows it.
        self.assertEqual(self.stored_tabs(), ([PROJECT_DASHBOARD], PROJECT_DASHBOARD))
        self.assertEqual(self.pathname(), PROJECT_DASHBOARD)

    def test_02_title_bar_menus_and_tabs(self):
        menus = self.run_js(f"done([...{TITLEBAR}.querySelectorAll('[role=menubar] > *')].map((m) => m.textContent.trim()))")
        self.assertEqual(menus, ["File", "Edit", "View", "Help"])
        self.assertEqual(len(self.run_js(f"done({TAB_TITLES})")), 1)

        # A Ctrl-click on a link of the page opens a background tab at the end and stays put.
        self.session.wait_for("[...document.querySelectorAll('a')].some((a) => a.textContent.trim() === 'View all open items')")
        self.run_js("const a = [...document.querySelectorAll('a')].find((e) => e.textContent.trim() === 'View all open items');"
                    "a.dispatchEvent(new MouseEvent('click', {ctrlKey: true, bubbles: true, cancelable: true}));"
                    "setTimeout(() => done(true), 300);")
        self.assertEqual(self.run_js(f"done({TAB_TITLES})")[-1], "View all open items")
        self.assertEqual(self.pathname(), PROJECT_DASHBOARD)
        open_items = "/harbourline/riverside/open-items"
        self.assertEqual(self.stored_tabs(), ([PROJECT_DASHBOARD, open_items], PROJECT_DASHBOARD))

        # Ctrl+T opens the dashboard in a new active tab.
        self.press("t")
        self.session.wait_for("location.pathname === '/dashboard'")
        self.assertEqual(self.run_js(f"done({TAB_TITLES})")[-1], "Dashboard")
        self.assertEqual(self.run_js(f"done({ACTIVE_TAB})"), "Dashboard")

        # Choosing a tab shows its page.
        self.click("[data-testid=desktop-titlebar] [role=tab]", "View all open items")
        self.session.wait_for(f"location.pathname === {json.dumps(open_items)}")
        self.assertEqual(self.stored_tabs(), ([PROJECT_DASHBOARD, open_items, "/dashboard"], open_items))

        # Ctrl+W closes the active tab; the tab now at its place takes over.
        self.press("w")
        self.session.wait_for("location.pathname === '/dashboard'")
        self.assertEqual(self.stored_tabs(), ([PROJECT_DASHBOARD, "/dashboard"], "/dashboard"))
        self.assertEqual(len(self.run_js(f"done({TAB_TITLES})")), 2)

    def test_03_menu_and_keyboard_share_one_zoom_level(self):
        width = self.run_js("done(window.innerWidth)")
        for _ in range(5):
            self.choose_from_menu("View", "Zoom In")
        self.press("=")
        self.session.wait_for(f"Math.abs({width} / window.innerWidth - 1.6) < 0.05")
        self.press("0")
        self.session.wait_for(f"Math.abs(window.innerWidth - {width}) <= 2")

    def test_04_the_sidebar_state_survives_a_reload_in_local_storage(self):
        # The host's own scheme keeps no cookies, so the state lives in local storage under the cookie's name.
        toggle = "document.querySelector('header button[aria-label=\"Toggle Sidebar\"]').click(); done(true);"
        self.session.wait_for("!!document.querySelector('header button[aria-label=\"Toggle Sidebar\"]')")
        # The zoom above made the page narrow, where the toggle opens the sheet instead; the page
        # learns of the reset at its next rendering, so wait until the sidebar is back beside it.
        self.session.wait_for("document.querySelector('aside[aria-label=Sidebar]')?.offsetWidth > 0")
        self.run_js(toggle)
        self.session.wait_for("document.querySelector('aside[aria-label=Sidebar]')?.dataset.state === 'collapsed'")
        self.assertEqual(self.run_js("done(localStorage.getItem('sidebar:state'))"), "false")
        self.load(self.pathname())
        self.session.wait_for("document.querySelector('aside[aria-label=Sidebar]')?.dataset.state === 'collapsed'")
        self.run_js(toggle)
        self.session.wait_for("document.querySelector('aside[aria-label=Sidebar]')?.dataset.state === 'expanded'")
        self.assertEqual(self.run_js("done(localStorage.getItem('sidebar:state'))"), "true")

    def test_05_closing_hides_the_main_window_and_the_tray_brings_it_back(self):
        # Closing the last tab hides the window and keeps the tab.
        self.press("w")
        self.session.wait_for(f"{TAB_TITLES}.length === 1 && location.pathname === {json.dumps(PROJECT_DASHBOARD)}")
        self.press("w")
        self.wait_visible(False)
        self.assertEqual(len(self.run_js(f"done({TAB_TITLES})")), 1)
        Tray().click("Show Quenby")
        self.wait_visible(True)
        self.assertEqual(self.pathname(), PROJECT_DASHBOARD)

        # So does the window's Close button; the process keeps running.
        pids = self.app_pids()
        self.run_js(f"{TITLEBAR}.querySelector('button[aria-label=Close]').click(); done(true);")
        self.wait_visible(False)
        self.assertEqual(self.app_pids(), pids)
        Tray().click("Show Quenby")
        self.wait_visible(True)
        self.assertTrue(self.run_js(f"done(!!{TITLEBAR})"))

        # Any other window really closes: hidden, nothing could ever show it again.
        windows = lambda: set(self.session.invoke("window.list")["value"])  # noqa: E731
        before = windows()
        self.press("n")
        deadline = time.time() + 20
        while not windows() - before and time.time() < deadline:
            time.sleep(0.3)
        [label] = windows() - before
        self.assertRegex(label, r"^window-\d+$")
        # The request reaches the window's page once it has loaded; until then nothing answers it.
        deadline = time.time() + 40
        while label in windows() and time.time() < deadline:
            self.session.invoke("event.emit_to", {"target": label, "event": "window-close-requested"})
            time.sleep(1)
        self.assertEqual(windows(), before)
        self.assertTrue(self.visible())

    def test_06_a_public_link_copied_on_the_desktop_points_at_the_public_address(self):
        self.load("/harbourline/riverside/documents/register")
        self.session.wait_for("!!document.querySelector('tbody [role=checkbox]')", timeout=40)
        self.click("tbody [role=checkbox]")
        self.click("[role=toolbar][aria-label='Selected rows'] button", "Public Link")
        self.click("[role=dialog] button", "Create Link")
        link = self.session.wait_for("document.querySelector('#public-link')?.value", timeout=20)
        self.click("[role=dialog] button[aria-label='Copy link']")
        self.session.wait_for("document.body.textContent.includes('Link copied to clipboard')")
        copied = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True, timeout=10).stdout
        self.assertEqual(copied, link)
        self.assertRegex(copied, "^" + re.escape(self.public_url) + "/public/[A-Za-z0-9_-]{30,}$")

    def test_06b_the_edit_menu_acts_on_the_field_that_had_focus(self):
        self.load("/harbourline/riverside/documents/register")
        box = "document.querySelector('input[type=search]')"
        self.session.wait_for(f"!!{box}", timeout=40)
        self.run_js(f"const box = {box}; box.focus(); document.execCommand('insertText', false, 'Level 4'); done(true);")
        self.choose_from_menu("Edit", "Select All")
        self.assertEqual(self.run_js(f"const box = {box};"
                                     "done([document.activeElement === box, box.selectionStart, box.selectionEnd])"), [True, 0, 7])
        self.choose_from_menu("Edit", "Cut")
        self.assertEqual(self.run_js(f"done({box}.value)"), "")
        copied = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True, timeout=10).stdout
        self.assertEqual(copied, "Level 4")
        self.choose_from_menu("Edit", "Undo")
        self.assertEqual(self.run_js(f"done({box}.value)"), "Level 4")
        self.assertTrue(self.run_js(f"done(document.activeElement === {box})"))

    def test_06c_settings_open_from_the_file_menu_and_ctrl_comma(self):
        self.load(PROJECT_DASHBOARD)
        self.choose_from_menu("File", "Settings")
        self.session.wait_for("location.pathname === '/settings/account/profile'", timeout=40)
        self.load(PROJECT_DASHBOARD)
        self.press(",")
        self.session.wait_for("location.pathname === '/settings/account/profile'", timeout=40)

    def test_06e_a_pdf_opens_from_the_in_memory_copy_and_takes_mark_up(self):
        found = self.session.run(HOST_FETCH, self.origin + "/api/documents/find-by-number", "POST",
                                 json.dumps({"documentNumbers": ["A-101"], "projectId": "riverside"}))
        plan = json.loads(found["value"]["text"])["results"]["A-101"]["id"]
        listed = lambda: json.loads(self.session.run(HOST_FETCH, f"{self.origin}/api/documents/{plan}/annotations",
                                                     "GET", None)["value"]["text"])["data"]
        before = len(listed())
        # load() matches the path alone; the viewer's address carries its documents in the query.
        self.run_js("location.assign(arguments[0]); done(true);", f"/harbourline/riverside/documents/view?ids={plan}")
        self.session.wait_for("location.pathname === '/harbourline/riverside/documents/view' && "
                              "document.readyState === 'complete'", timeout=40)
        # The web view's own loader has no session: a drawn page means the bytes came through the host.
        frame = "document.querySelector('iframe[title=\"PDF page viewer\"]')?.contentDocument"
        layer = f"{frame}?.querySelector('.page[data-page-number=\"1\"] svg.markup-layer')"
        self.session.wait_for(f"!!{frame}?.querySelector('.page[data-page-number=\"1\"] canvas') && !!{layer}", timeout=60)
        self.run_js("document.querySelector('button[aria-label=\"Rectangle (R)\"]').click(); done(true);")
        self.run_js(f"const svg = {layer}; const view = svg.ownerDocument.defaultView; const box = svg.getBoundingClientRect();"
                    "const at = (x, y) => ({clientX: box.left + box.width * x, clientY: box.top + box.height * y,"
                    "  bubbles: true, button: 0, pointerId: 1, pointerType: 'mouse'});"
                    "svg.dispatchEvent(new view.PointerEvent('pointerdown', at(0.6, 0.1)));"
                    "svg.ownerDocument.dispatchEvent(new view.PointerEvent('pointermove', at(0.8, 0.25)));"
                    "svg.ownerDocument.dispatchEvent(new view.PointerEvent('pointerup', at(0.8, 0.25)));"
                    "done(true);")
        deadline = time.time() + 20
        while len(listed()) == before and time.time() < deadline:
            time.sleep(0.5)
        added = listed()[before:]
        self.assertEqual([item["annotationType"] for item in added], ["rectangle"])
        self.assertAlmostEqual(added[0]["annotationData"]["x"], 0.6, places=2)

    def test_06d_a_window_opened_without_a_session_restores_its_tab_at_sign_in(self):
        # The stored tab is a project page; the session ends; the window opens anew.
        self.load(PROJECT_DASHBOARD)
        answer = self.session.run(HOST_FETCH, self.origin + "/api/auth/signout", "POST", "{}")
        self.assertTrue(answer["ok"], answer)
        self.run_js("sessionStorage.clear(); location.assign('/'); done(true);")
        self.session.wait_for(f"location.pathname === '/auth' && new URLSearchParams(location.search).get('returnTo') === "
                              f"{json.dumps(PROJECT_DASHBOARD)}", timeout=40)
        self.session.wait_for("document.readyState === 'complete'")
        self.assertFalse(self.run_js("done(document.body.textContent.includes('Join Your Team'))"))
        type(self).sign_in("ava@harbourline.test")

    def test_07_update_dialog_downloads_and_restarts(self):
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
        dialog = self.run_js("done(document.querySelector('[role=dialog]').textContent)")
        self.assertIn("v9.9.9", dialog)
        self.assertIn("Faster start-up", dialog)
        self.click("[role=dialog] button", "Update & Restart")
        self.session.wait_for("window.__titles.some((t) => /^Update (Ready|Error)/.test(t))", timeout=60)
        titles = self.run_js("done(window.__titles)")
        self.assertTrue(titles[-1].startswith("Update Ready"), titles)
        self.assertTrue(any(t.startswith("Downloading Update... | Downloading update...") for t in titles), titles)
        self.assertIn("Downloading Update... | Downloading update... 100%", titles)
        self.assertEqual(self.binary.read_bytes(), self.package)

        # The running process still runs the image it started from; the restart execs the installed one.
        installed = self.binary.stat().st_ino
        self.assertNotIn(installed, self.running_images())
        try:
            self.click("[role=dialog] button", "Restart Now")
        except WebDriverError:
            pass  # the page it drove has gone, as it should
        deadline = time.time() + 20
        while installed not in self.running_images() and time.time() < deadline:
            time.sleep(0.3)
        self.assertIn(installed, self.running_images(), "the app did not restart into the update")


if __name__ == "__main__":
    unittest.main(verbosity=2)
