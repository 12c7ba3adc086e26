"""The desktop suite: drives the real app under Xvfb with WebKitWebDriver.

Run through scripts/e2e-desktop.sh, which provides the X server and the session bus. Each run
uses its own folders, its own copy of the executable (the updater replaces it) and a loopback
server on a free port that stands in for the service.
"""
import hashlib
import http.client
import http.server
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from sandbox import (app_processes, close_app, copy_app, install_test_browser, make_home, serve_loopback, start_helpers,  # noqa: E402
                     start_local_service, stop_processes, wait_until_settled)
from webdriver import Driver, Session  # noqa: E402

HOST_DIR = Path(__file__).resolve().parent.parent
BUILT_BINARY = Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build/host/quenby").resolve()
TEST_KEY = HOST_DIR / "tests" / "keys" / "test-update.key"



class Service(http.server.BaseHTTPRequestHandler):
    """The loopback stand-in for the service."""

    manifest = {}
    package = b""

    def log_message(self, *args):
        pass

    def reply(self, status, body, content_type="application/json", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        try:
            self.wfile.write(body)
        except ConnectionResetError:
            pass  # a body the page cancelled half-way

    def do_GET(self):
        if self.path == "/login":
            self.reply(200, b"{}", headers=[("Set-Cookie", "session=s3cret; Path=/; HttpOnly")])
        elif self.path == "/echo":
            self.reply(200, json.dumps({"cookie": self.headers.get("Cookie")}).encode())
        elif self.path == "/redirect-out":
            self.reply(302, b"", headers=[("Location", "https://evil.example/")])
        elif self.path == "/api/desktop-updates/latest.json":
            self.reply(200, json.dumps(Service.manifest).encode())
        elif self.path == "/page":
            self.reply(200, b"<!doctype html><title>Service page</title><p>service page</p>", "text/html")
        elif self.path == "/pattern":
            self.reply(200, PATTERN, "application/octet-stream")
        elif self.path == "/package":
            self.reply(200, Service.package, "application/octet-stream")
        else:
            self.reply(404, b"{}")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if self.path == "/digest":
            self.reply(200, json.dumps({"length": len(body), "sha256": hashlib.sha256(body).hexdigest()}).encode())
            return
        self.reply(200, body, self.headers.get("Content-Type", "application/octet-stream"))


# Larger than one body read, than the host's body ring (so reads wrap around it) and than the size
# above which request bodies go up in pieces.
PATTERN = bytes((i * 7 + i // 4099) % 256 for i in range(19 * 2**20 + 3))

# Both large-body roads the front end's binding takes: reads of the response until the end flag,
# and a request body announced by length and handed over in pieces.
LARGE_BODIES = """
const [origin, pieceSize] = arguments;
const bridge = window.__QUENBY__;
const hex = async (bytes) => [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))].map((b) => b.toString(16).padStart(2, '0')).join('');
(async () => {
  const rid = await bridge.invoke('http.fetch', {method: 'GET', url: origin + '/pattern', headers: []});
  const head = await bridge.invoke('http.send', {rid});
  const chunks = [];
  let largest = 0;
  for (;;) {
    const chunk = new Uint8Array(await bridge.invoke('http.read_body', {rid: head.rid}));
    largest = Math.max(largest, chunk.length - 1);
    chunks.push(chunk.subarray(0, chunk.length - 1));
    if (chunk[chunk.length - 1] === 1) break;
  }
  const body = new Uint8Array(chunks.reduce((sum, c) => sum + c.length, 0));
  chunks.reduce((offset, c) => (body.set(c, offset), offset + c.length), 0);
  const up = await bridge.invoke('http.fetch', {method: 'POST', url: origin + '/digest', headers: [], bodyLength: body.length});
  for (let offset = 0; offset < body.length; offset += pieceSize)
    await bridge.invoke('http.write_body', {rid: up}, body.subarray(offset, offset + pieceSize));
  const upHead = await bridge.invoke('http.send', {rid: up});
  const answer = new Uint8Array(await bridge.invoke('http.read_body', {rid: upHead.rid}));
  return {downloaded: body.length, downloadedSha256: await hex(body), largest, reads: chunks.length,
          uploaded: JSON.parse(new TextDecoder().decode(answer.subarray(0, answer.length - 1)))};
})().then((value) => done({ok: true, value}), (error) => done({ok: false, error: String(error.message)}));
"""


# A body cancelled after its first read: later reads fail, and the next request is served whole.
CANCELLED_BODY = """
const [origin] = arguments;
const bridge = window.__QUENBY__;
(async () => {
  const rid = await bridge.invoke('http.fetch', {method: 'GET', url: origin + '/pattern', headers: []});
  const head = await bridge.invoke('http.send', {rid});
  const first = new Uint8Array(await bridge.invoke('http.read_body', {rid: head.rid}));
  await bridge.invoke('http.cancel_body', {rid: head.rid});
  const after = await bridge.invoke('http.read_body', {rid: head.rid}).then(() => 'read', (error) => String(error.message));
  const next = await bridge.invoke('http.fetch', {method: 'GET', url: origin + '/login', headers: []});
  const nextHead = await bridge.invoke('http.send', {rid: next});
  const nextBody = new Uint8Array(await bridge.invoke('http.read_body', {rid: nextHead.rid}));
  return {firstBytes: [...first.subarray(0, 64)], firstEnd: first[first.length - 1], after,
          next: new TextDecoder().decode(nextBody.subarray(0, nextBody.length - 1)), nextEnd: nextBody[nextBody.length - 1]};
})().then((value) => done({ok: true, value}), (error) => done({ok: false, error: String(error.message)}));
"""


# A fetch through the host's HTTP facility, speaking the protocol the front end's binding speaks.
HOST_FETCH = """
const [url, method, bodyText] = arguments;
const bridge = window.__QUENBY__;
(async () => {
  const body = bodyText === null ? null : new TextEncoder().encode(bodyText).buffer;
  const rid = await bridge.invoke('http.fetch', {method, url, headers: [['Content-Type', 'application/json']]}, body);
  const head = await bridge.invoke('http.send', {rid});
  const chunks = [];
  for (;;) {
    const chunk = new Uint8Array(await bridge.invoke('http.read_body', {rid: head.rid}));
    chunks.push(chunk.subarray(0, chunk.length - 1));
    if (chunk[chunk.length - 1] === 1) break;
  }
  const text = new TextDecoder().decode(new Uint8Array(chunks.flatMap((c) => [...c])));
  return {status: head.status, url: head.url, text};
})().then((value) => done({ok: true, value}), (error) => done({ok: false, error: String(error.message)}));
"""


# A button that calls window.open when clicked: popups need the user's gesture.
OPEN_BUTTON = """
const button = document.createElement('button');
button.id = 'open';
button.textContent = 'Open';
button.style.cssText = 'position: fixed; top: 40px; left: 40px; z-index: 2147483647';
button.onclick = () => window.open(arguments[0]);
document.body.prepend(button);
done(true);
"""


def dbus(*args):
    done = subprocess.run(["gdbus", "call", "--session", *args], capture_output=True, text=True, timeout=10)
    assert done.returncode == 0, done.stderr
    return done.stdout


def dbus_introspect(service, path):
    return subprocess.run(["gdbus", "introspect", "--session", "--dest", service, "--object-path", path, "-r", "-p"],
                          capture_output=True, text=True, timeout=10, check=True).stdout


class Tray:
    """Clicks the tray menu's entries through the StatusNotifierItem's D-Bus menu."""

    def entries(self):
        deadline = time.time() + 20
        while True:
            items = dbus("--dest", "org.kde.StatusNotifierWatcher", "--object-path", "/StatusNotifierWatcher", "--method",
                         "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems")
            found = re.findall(r"'([^']+)'", items)
            if found or time.time() > deadline:
                break
            time.sleep(0.2)
        assert found, "no tray item registered"
        service = found[0].split("/")[0]
        # The item's menu, wherever the item exported itself.
        menu = re.search(r"Menu = '([^']+)'", dbus_introspect(service, "/")).group(1)
        layout = dbus("--dest", service, "--object-path", menu, "--method", "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "@as []")
        labels = {label: int(ident) for ident, label in re.findall(r"\((\d+), \{[^}]*'label': <'([^']*)'>", layout)}
        return service, menu, labels

    def click(self, label):
        service, menu, labels = self.entries()
        dbus("--dest", service, "--object-path", menu, "--method", "com.canonical.dbusmenu.Event", str(labels[label]), "clicked", "<0>", "0")
        return labels


class DesktopSuite(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = make_home("quenby-desktop-")
        cls.opened = install_test_browser(cls.root, ["https"])
        cls.binary = copy_app(BUILT_BINARY, cls.root)
        cls.helpers = start_helpers("status-notifier-watcher", "dunst")
        cls.server, cls.origin = serve_loopback(Service)
        cls.driver = Driver()
        cls.session = cls.start()

    @classmethod
    def tearDownClass(cls):
        close_app(cls.session, cls.driver, cls.binary)
        cls.server.shutdown()
        stop_processes(cls.helpers)
        shutil.rmtree(cls.root, ignore_errors=True)

    @classmethod
    def start(cls, *extra):
        session = Session(cls.driver, cls.binary, ["--automation", f"--service-url={cls.origin}", *extra])
        wait_until_settled(session)
        return session

    def invoke(self, command, args=None):
        return self.session.invoke(command, args)

    def host_fetch(self, url, method="GET", body=None):
        return self.session.run(HOST_FETCH, url, method, body)

    def processes(self):
        return app_processes(self.binary)

    def test_01_page_loads_from_the_asset_table_under_its_policy(self):
        self.assertTrue(self.session.url().startswith("quenby-app://localhost/"))
        self.assertEqual(self.session.run("done(document.querySelector('meta[name=theme-color]').content)"), "#646cff")
        self.assertEqual(self.session.run("done(window.__QUENBY__.label)"), "main")
        # The entry document's inline boot script ran (its hash is recorded) ...
        self.assertTrue(self.session.run("done(Object.keys(window).some((key) => key.startsWith('__sveltekit_')))"))
        # ... but a script injected inline afterwards does not.
        ran = self.session.run("const s = document.createElement('script'); s.textContent = 'window.__injected = 1';"
                               "document.body.append(s); setTimeout(() => done(window.__injected === 1), 100);")
        self.assertFalse(ran)
        # Client-side routes load the entry document.
        status = self.session.run("fetch('/settings/account/profile').then((r) => r.text()).then((t) => done(t.includes('__sveltekit_')))")
        self.assertTrue(status)

    def test_02_requests_reach_the_service_with_the_jar_cookie(self):
        login = self.host_fetch(self.origin + "/login")
        self.assertTrue(login["ok"], login)
        echo = self.host_fetch(self.origin + "/echo")
        self.assertEqual(json.loads(echo["value"]["text"])["cookie"], "session=s3cret")
        jar = self.root / "cache" / "com.quenby.app" / ".cookies"
        self.assertIn("s3cret", jar.read_text())
        self.assertEqual(stat.S_IMODE(jar.stat().st_mode), 0o600)
        payload = "ünïcode body " * 5000
        posted = self.host_fetch(self.origin + "/echo", "POST", payload)
        self.assertEqual(posted["value"]["text"], payload)

    def test_02a_large_bodies_arrive_whole_and_in_order_both_ways(self):
        # The page channel is the bridge's alone: it is taken off the window before page scripts run.
        self.assertTrue(self.session.run("done(!('__quenbyPageChannel' in window))"))
        answer = self.session.run(LARGE_BODIES, self.origin, 4 * 2**20 + 1)
        self.assertTrue(answer["ok"], answer)
        result, digest = answer["value"], hashlib.sha256(PATTERN).hexdigest()
        self.assertEqual((result["downloaded"], result["downloadedSha256"]), (len(PATTERN), digest))
        self.assertLessEqual(result["largest"], 4 * 2**20)
        self.assertEqual(result["uploaded"], {"length": len(PATTERN), "sha256": digest})

    def test_02b_a_body_cancelled_mid_way_stops_and_the_next_request_is_whole(self):
        answer = self.session.run(CANCELLED_BODY, self.origin)
        self.assertTrue(answer["ok"], answer)
        result = answer["value"]
        self.assertEqual(bytes(result["firstBytes"]), PATTERN[:64])
        self.assertEqual(result["firstEnd"], 0)
        self.assertIn("Unknown body", result["after"])
        self.assertEqual((result["next"], result["nextEnd"]), ("{}", 1))

    def test_03_requests_outside_the_scope_are_refused(self):
        for url in ("https://evil.example/", "http://127.0.0.1:1/", "https://service@evil.example/", "file:///etc/passwd"):
            answer = self.host_fetch(url)
            self.assertFalse(answer["ok"], url)
        redirected = self.host_fetch(self.origin + "/redirect-out")
        self.assertFalse(redirected["ok"])
        self.assertIn("not allowed", redirected["error"])
        self.assertFalse(self.invoke("no.such_command")["ok"])
        self.assertIn("Missing argument", self.invoke("http.fetch", {"method": "GET"})["error"])

    def test_04_notifications_reach_the_notification_server(self):
        self.assertEqual(self.invoke("notification.is_permission_granted"), {"ok": True, "value": True})
        self.assertEqual(self.invoke("notification.request_permission")["value"], "granted")
        self.assertTrue(self.invoke("notification.notify", {"title": "Quenby", "body": "Claim submitted"})["ok"])

    def test_05_the_opener_opens_allowed_urls_and_blank_target_links(self):
        self.assertFalse(self.invoke("opener.open", {"path": "file:///etc/passwd"})["ok"])
        self.assertTrue(self.invoke("opener.open", {"path": "https://example.com/docs"})["ok"])
        self.session.run("const a = document.createElement('a'); a.href = 'https://example.com/blank'; a.target = '_blank';"
                         "a.textContent = 'x'; document.body.append(a); a.click(); done(true);")
        deadline = time.time() + 10
        while time.time() < deadline and "blank" not in (self.opened.read_text() if self.opened.exists() else ""):
            time.sleep(0.2)
        self.assertEqual(self.opened.read_text().split(), ["https://example.com/docs", "https://example.com/blank"])
        self.assertTrue(self.session.url().startswith("quenby-app://localhost/"))

    def test_06_a_second_launch_hands_its_deep_link_to_the_running_app(self):
        self.session.run("window.__links = []; window.__QUENBY__.listen('deep-link-received', (url) => window.__links.push(url)); done(true);")
        link = "quenby://oauth-callback?token=one-time&returnTo=%2Fdashboard"
        second = subprocess.run([str(self.binary), "quenby:/not-a-link", link], capture_output=True, text=True, timeout=30)
        self.assertEqual(second.returncode, 0)
        self.assertNotIn("one-time", second.stderr)
        links = self.session.wait_for("window.__links.length > 0 && window.__links")
        self.assertEqual(links, [link])
        self.assertEqual(len(self.processes()), 1)

    def test_06a_a_window_off_the_app_gets_no_bridge_no_events_and_no_opener(self):
        app_page = self.session.url()
        # Another origin goes to the system's browser; the window stays on the app.
        self.session.run("location.assign('https://example.com/elsewhere'); done(true);")
        self.wait_for_opened("https://example.com/elsewhere")
        self.assertEqual(self.session.run("done(location.href)"), app_page)

        # The service's own page is shown, but as a page of the web, not of the app.
        self.session.run("location.assign(arguments[0]); done(true);", self.origin + "/page")
        self.session.wait_for(f"location.href === {json.dumps(self.origin + '/page')} && document.readyState === 'complete'")
        self.assertEqual(self.session.run("done(typeof window.__QUENBY__)"), "undefined")
        # Dressed up as the bridge, it still hears no deep link, and its window.open opens nothing.
        self.session.run("window.__heard = []; window.__QUENBY__ = {__dispatch: (event, payload) => window.__heard.push(payload)};"
                         + OPEN_BUTTON, "https://example.com/popup")
        self.session.click("#open")
        link = "quenby://oauth-callback?token=not-for-you&returnTo=%2F"
        self.assertEqual(subprocess.run([str(self.binary), link], capture_output=True, timeout=30).returncode, 0)
        self.session.run("done(true)")  # after the host's turn that handled the second launch
        self.assertEqual(self.session.run("done(window.__heard)"), [])

        # Back on the app, the same requests are honoured again; the one made off the app never was.
        self.session.navigate(app_page)
        wait_until_settled(self.session)
        self.assertIn("__dispatch", self.session.run("done(Object.keys(window.__QUENBY__).join())"))
        self.session.run(OPEN_BUTTON, "https://example.com/after")
        self.session.click("#open")
        self.wait_for_opened("https://example.com/after")
        self.assertNotIn("https://example.com/popup", self.opened.read_text().split())

    def test_06b_web_content_runs_in_its_sandbox(self):
        app = app_processes(self.binary)[0]
        children = {}
        for stat_file in Path("/proc").glob("[0-9]*/stat"):
            try:
                fields = stat_file.read_text().rsplit(")", 1)[1].split()
                children.setdefault(fields[1], []).append(stat_file.parent.name)
            except (OSError, IndexError):
                pass
        descendants, queue = [], [app]
        while queue:
            for child in children.get(queue.pop(), []):
                descendants.append(child)
                queue.append(child)
        web = [pid for pid in descendants if Path(f"/proc/{pid}/comm").read_text().startswith("WebKitWebProces")]
        self.assertTrue(web, "no web process found")
        # bubblewrap gives it a file system of its own (a mount namespace).
        namespace = os.readlink(f"/proc/{app}/ns/mnt")
        self.assertTrue(all(os.readlink(f"/proc/{pid}/ns/mnt") != namespace for pid in web))

    def wait_for_opened(self, url):
        deadline = time.time() + 10
        while time.time() < deadline and url not in (self.opened.read_text().split() if self.opened.exists() else []):
            time.sleep(0.2)
        self.assertIn(url, self.opened.read_text().split())

    def test_07_tray_menu_hides_and_shows_the_window(self):
        tray = Tray()
        self.assertEqual(list(tray.entries()[2]), ["Show Quenby", "Hide", "Quit"])
        tray.click("Hide")
        self.session.wait_for("true")
        deadline = time.time() + 10
        while self.invoke("window.is_visible")["value"] and time.time() < deadline:
            time.sleep(0.2)
        self.assertFalse(self.invoke("window.is_visible")["value"])
        tray.click("Show Quenby")
        deadline = time.time() + 10
        while not self.invoke("window.is_visible")["value"] and time.time() < deadline:
            time.sleep(0.2)
        self.assertTrue(self.invoke("window.is_visible")["value"])

    def test_08_only_a_verified_update_is_installed(self):
        original = self.binary.read_bytes()
        package = original + b"\0quenby update 9.9.9\0"
        package_file = self.root / "package"
        package_file.write_bytes(package)
        subprocess.run(["minisign", "-S", "-s", str(TEST_KEY), "-m", str(package_file), "-t",
                        "version:9.9.9 platform:linux-x86_64"], check=True, capture_output=True, input=b"\n", timeout=30)
        signature = Path(str(package_file) + ".minisig").read_text()
        import base64
        Service.manifest = {"version": "9.9.9", "notes": "Faster", "pub_date": "2026-12-01T00:00:00Z",
                            "platforms": {"linux-x86_64": {"url": self.origin + "/package",
                                                           "signature": base64.b64encode(signature.encode()).decode()}}}
        check = self.invoke("updater.check")
        self.assertEqual(check["value"]["version"], "9.9.9")
        self.assertEqual(check["value"]["currentVersion"], "0.2.2")

        self.assertIn("download one first", self.invoke("updater.install")["error"])
        Service.package = package[:-3] + b"X" + package[-2:]  # one byte changed
        for command in ("updater.download_and_install", "updater.download"):
            tampered = self.invoke(command)
            self.assertFalse(tampered["ok"], command)
            self.assertIn("signature", tampered["error"])
        self.assertIn("download one first", self.invoke("updater.install")["error"])
        self.assertEqual(self.binary.read_bytes(), original)

        # The two steps apart: download verifies and keeps, install writes.
        Service.package = package
        self.assertEqual(self.invoke("updater.download"), {"ok": True, "value": None})
        self.assertEqual(self.binary.read_bytes(), original)
        self.assertEqual(self.invoke("updater.install"), {"ok": True, "value": None})
        self.assertEqual(self.binary.read_bytes(), package)
        self.binary.write_bytes(original)

        self.session.run("window.__progress = []; window.__QUENBY__.listen('updater-download-progress', (p) => window.__progress.push(p.event)); done(true);")
        installed = self.invoke("updater.download_and_install")
        self.assertTrue(installed["ok"], installed)
        self.assertEqual(self.binary.read_bytes(), package)
        self.assertTrue(os.access(self.binary, os.X_OK))
        progress = self.session.wait_for("window.__progress.includes('Finished') && window.__progress")
        self.assertEqual(progress[0], "Started")

        Service.manifest = dict(Service.manifest, version="0.2.2")
        self.assertEqual(self.invoke("updater.check"), {"ok": True, "value": None})

    def test_09_quit_from_the_tray_then_size_and_cold_link_survive_a_restart(self):
        self.session.set_rect(1000, 700)
        time.sleep(0.5)
        Tray().click("Quit")
        deadline = time.time() + 15
        while self.processes() and time.time() < deadline:
            time.sleep(0.2)
        self.assertEqual(self.processes(), [])
        self.session.end()
        state = json.loads((self.root / "config" / "com.quenby.app" / ".window-state.json").read_text())
        self.assertEqual((state["main"]["width"], state["main"]["height"]), (1000, 700))

        link = "quenby://projects/42"
        type(self).session = self.start(link)
        size = self.invoke("window.inner_size")["value"]
        self.assertEqual((size["width"], size["height"]), (1000, 700))
        self.assertEqual(self.invoke("deep_link.get_current")["value"], [link])
        # The page follows the link it was started with.
        self.session.wait_for("location.pathname.startsWith('/projects/42')", timeout=40)


class SignInRoundTrip(unittest.TestCase):
    """Provider sign-in as the operating system runs it, against the real local service."""

    @classmethod
    def setUpClass(cls):
        cls.root = make_home("quenby-sign-in-", "service")
        cls.opened = install_test_browser(cls.root, ["http", "https"])
        # The provider stand-ins exist only in development mode.
        cls.service, cls.origin = start_local_service(BUILT_BINARY, cls.root / "service", "--dev")
        cls.binary = copy_app(BUILT_BINARY, cls.root)
        cls.driver = Driver()
        cls.session = Session(cls.driver, cls.binary, ["--automation", f"--service-url={cls.origin}"])
        cls.session.wait_for("document.readyState === 'complete' && !!window.__QUENBY__")

    @classmethod
    def tearDownClass(cls):
        close_app(cls.session, cls.driver, cls.binary)
        stop_processes([cls.service])
        shutil.rmtree(cls.root, ignore_errors=True)

    def processes(self):
        return app_processes(self.binary)

    def layout_status(self):
        return self.session.run(
            "window.__QUENBY__.invoke('http.fetch', {method: 'GET', url: arguments[0] + '/api/layout', headers: []}, null)"
            ".then((rid) => window.__QUENBY__.invoke('http.send', {rid})).then((head) => done(head.status), (e) => done(String(e)));",
            self.origin)

    def provider_callback(self, provider_url, email):
        """Completes the service's provider page the way a browser would; returns the callback query."""
        address = urllib.parse.urlsplit(provider_url)
        query = dict(urllib.parse.parse_qsl(address.query))
        page = urllib.request.urlopen(provider_url, timeout=10)
        self.assertEqual(page.status, 200)
        # The form's token is bound to the cookie the page set, as in a browser.
        cookie = page.getheader("Set-Cookie").split(";")[0]
        token = re.search(r'name="csrf" value="([0-9a-f]+)"', page.read().decode()).group(1)
        form = urllib.parse.urlencode({**query, "email": email, "name": "Round Trip", "csrf": token}).encode()
        connection = http.client.HTTPConnection(address.hostname, address.port, timeout=10)
        connection.request("POST", address.path, body=form,
                           headers={"Content-Type": "application/x-www-form-urlencoded", "Cookie": cookie})
        answer = connection.getresponse()
        self.assertEqual(answer.status, 302)
        callback = urllib.parse.urlsplit(answer.getheader("Location"))
        connection.close()
        self.assertEqual(callback.path, "/auth/native-callback")
        return dict(urllib.parse.parse_qsl(callback.query))

    @staticmethod
    def app_link(callback):
        """The link the native-callback page opens (every value URL-encoded)."""
        link = "quenby://oauth-callback?token=" + urllib.parse.quote(callback["token"], safe="")
        link += "&returnTo=" + urllib.parse.quote(callback.get("returnTo", "/"), safe="")
        if "state" in callback:
            link += "&state=" + urllib.parse.quote(callback["state"], safe="")
        return link

    def test_1_provider_sign_in_ends_signed_in_on_the_dashboard(self):
        self.session.run("location.assign('/auth'); done(true);")
        self.session.wait_for("[...document.querySelectorAll('button')].some((b) => b.textContent.includes('Continue with Google'))", 60)
        self.session.run("[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Continue with Google')).click(); done(true);")
        deadline = time.time() + 20
        while not (self.opened.exists() and self.opened.read_text().strip()) and time.time() < deadline:
            time.sleep(0.2)
        provider_url = self.opened.read_text().split()[-1]
        self.assertTrue(provider_url.startswith(self.origin + "/auth/google?"), provider_url)
        self.assertIn("platform=desktop", provider_url)

        link = self.app_link(self.provider_callback(provider_url, "round.trip@example.test"))
        second = subprocess.run([str(self.binary), link], capture_output=True, text=True, timeout=30)
        self.assertEqual(second.returncode, 0)
        self.session.wait_for("location.pathname === '/dashboard'", 60)
        self.assertEqual(self.layout_status(), 200)
        self.assertEqual(len(self.processes()), 1)

    def test_2_an_unsolicited_callback_leaves_the_user_signed_out(self):
        self.session.run("window.__QUENBY__.invoke('http.forget_session_cookies').then(() => done(true));")
        self.session.run("location.assign('/auth'); done(true);")
        self.session.wait_for("location.pathname === '/auth'", 30)
        self.assertEqual(self.layout_status(), 401)
        # A valid token, but for a sign-in this app never started.
        forged = f"{self.origin}/auth/google?returnTo=%2Fdashboard&native=1&platform=desktop"
        link = self.app_link(self.provider_callback(forged, "someone.else@example.test"))
        subprocess.run([str(self.binary), link], capture_output=True, text=True, timeout=30)
        time.sleep(3)
        self.assertEqual(self.session.run("done(location.pathname);"), "/auth")
        self.assertEqual(self.layout_status(), 401)


if __name__ == "__main__":
    unittest.main(verbosity=2)
