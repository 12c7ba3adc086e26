"""The host's further facilities from the page: notifications in a real notification server,
scheduled notifications, images, menus in the tray, lifecycle listeners and refused callers.

Run through scripts/e2e-desktop.sh (X server, session bus). dunst is the notification server and
is read back with dunstctl; the tray menu is read over its D-Bus menu.
"""
import base64
import http.server
import json
import shutil
import struct
import subprocess
import sys
import time
import unittest
import zlib
from datetime import datetime, timedelta, timezone
from pathlib import Path

BUILT_BINARY = Path(sys.argv.pop(1) if len(sys.argv) > 1 else "build/host/quenby").resolve()

sys.path.insert(0, str(Path(__file__).parent))
from desktop_test import Tray  # noqa: E402
from sandbox import close_app, copy_app, make_home, serve_loopback, start_helpers, stop_processes, wait_until_settled  # noqa: E402
from webdriver import Driver, Session  # noqa: E402


def png(width, height, pixel):
    """A PNG of one colour (RGBA bytes), written here so the test owns its fixture."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + pixel * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# Calls a command with raw body bytes (base64 here), as the front end's binding does.
INVOKE_WITH_BODY = """
const [command, args, encoded] = arguments;
const body = Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
window.__QUENBY__.invoke(command, args, body.buffer)
  .then((v) => done({ok: true, value: v instanceof ArrayBuffer ? btoa(String.fromCharCode(...new Uint8Array(v))) : v}),
        (e) => done({ok: false, error: String(e.message)}));
"""


class Loopback(http.server.BaseHTTPRequestHandler):
    """Stands in for the service and serves a page of another origin."""

    def log_message(self, *args):
        pass

    def do_GET(self):
        body = b"<!doctype html><title>elsewhere</title><p>elsewhere</p>" if self.path == "/elsewhere" else b"{}"
        self.send_response(200 if self.path == "/elsewhere" else 404)
        self.send_header("Content-Type", "text/html" if self.path == "/elsewhere" else "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def dunst_count(kind="displayed"):
    return int(subprocess.run(["dunstctl", "count", kind], capture_output=True, text=True, timeout=10, check=True).stdout.strip())


def dunst_history():
    history = subprocess.run(["dunstctl", "history"], capture_output=True, text=True, timeout=10, check=True).stdout
    return [{key: value.get("data") for key, value in entry.items()} for entry in json.loads(history)["data"][0]]


def eventually(probe, seconds=10):
    deadline = time.time() + seconds
    while True:
        value = probe()
        if value or time.time() > deadline:
            return value
        time.sleep(0.2)


class Facilities(unittest.TestCase):
    """One app; the tests run in order and share its window."""

    @classmethod
    def setUpClass(cls):
        cls.root = make_home("quenby-facilities-")
        cls.binary = copy_app(BUILT_BINARY, cls.root)
        cls.helpers = start_helpers("status-notifier-watcher", "dunst")
        cls.server, cls.origin = serve_loopback(Loopback)
        cls.driver = Driver()
        cls.session = Session(cls.driver, cls.binary, ["--automation", f"--service-url={cls.origin}"])
        wait_until_settled(cls.session)

    @classmethod
    def tearDownClass(cls):
        close_app(cls.session, cls.driver, cls.binary)
        cls.server.shutdown()
        stop_processes(cls.helpers)
        shutil.rmtree(cls.root, ignore_errors=True)

    def invoke(self, command, args=None):
        return self.session.invoke(command, args)

    def value(self, command, args=None):
        answer = self.invoke(command, args)
        self.assertTrue(answer["ok"], f"{command}: {answer}")
        return answer["value"]

    def collect(self, event):
        """Gathers the payloads of a host event in the page, under window.__events[event]."""
        self.session.run("window.__events = window.__events || {};"
                         "if (!window.__events[arguments[0]]) { window.__events[arguments[0]] = [];"
                         " window.__QUENBY__.listen(arguments[0], (p) => window.__events[arguments[0]].push(p)); }"
                         "done(true);", event)

    def events(self, event):
        return self.session.run("done((window.__events || {})[arguments[0]] || []);", event)

    def test_1_a_shown_notification_is_active_until_removed_which_closes_it_in_the_server(self):
        self.assertEqual(self.value("notification.request_permission"), "granted")
        self.value("notification.create_channel", {"id": "approvals", "name": "Approvals", "importance": 4})
        self.assertEqual(self.value("notification.list_channels"),
                         [{"id": "approvals", "name": "Approvals", "description": "", "importance": 4}])
        listener = self.value("notification.register_listener", {"event": "closed"})
        self.collect("notification-closed")
        before = dunst_count()

        id = self.value("notification.show", {"title": "Variation approved", "body": "V-012 <b>Smith & Co</b>", "channelId": "approvals"})
        self.assertTrue(eventually(lambda: dunst_count() == before + 1), "dunst does not show it")
        self.assertEqual([n["id"] for n in self.value("notification.active")], [id])
        # Refused arguments show nothing.
        for bad in ({"body": "no title"}, {"title": "x", "channelId": "nope"}, {"title": "x", "schedule": {"at": "soon"}}):
            self.assertFalse(self.invoke("notification.show", bad)["ok"], bad)
        self.assertEqual(dunst_count(), before + 1)

        self.value("notification.remove_active", {"ids": [id]})
        self.assertEqual(self.value("notification.active"), [])
        self.assertTrue(eventually(lambda: dunst_count() == before), "still shown in dunst")
        closed = eventually(lambda: self.events("notification-closed"))
        self.assertEqual(closed, [{"id": id, "reason": "closed", "listener": listener}])
        # The channel's high importance reached the server as critical urgency, which dunst never times out.
        shown = [entry for entry in dunst_history() if entry.get("summary") == "Variation approved"]
        self.assertEqual([entry.get("timeout") for entry in shown], [0])
        # The body is text: the server, which reads markup, got it escaped.
        self.assertEqual([entry.get("body") for entry in shown], ["V-012 &lt;b&gt;Smith &amp; Co&lt;/b&gt;"])

    def test_1b_a_click_on_a_notification_reaches_the_page_as_its_default_action(self):
        self.value("notification.register_action_types", {"types": [
            {"id": "review", "actions": [{"id": "approve", "title": "Approve"}, {"id": "reject", "title": "Reject"}]}]})
        self.assertFalse(self.invoke("notification.register_action_types", {"types": [{"id": "x", "actions": [{"id": "a"}]}]})["ok"])
        review = self.value("notification.show", {"title": "Review due", "actionTypeId": "review"})
        self.assertEqual([n["actionTypeId"] for n in self.value("notification.active")], ["review"])
        self.value("notification.remove_active", {"ids": [review]})
        listener = self.value("notification.register_listener", {"event": "action"})
        self.collect("notification-action")
        before = dunst_count()
        id = self.value("notification.show", {"title": "Claim submitted"})
        self.assertTrue(eventually(lambda: dunst_count() == before + 1))
        # dunst invokes the newest notification's default action, as a click on it does.
        subprocess.run(["dunstctl", "action", "0"], check=True, timeout=10)
        self.assertEqual(eventually(lambda: self.events("notification-action")), [{"id": id, "actionId": "default", "listener": listener}])
        self.value("notification.remove_active", {"ids": [id]})
        self.assertEqual(self.value("notification.active"), [])

    def test_2_a_scheduled_notification_is_pending_then_shown(self):
        before = dunst_count()
        at = (datetime.now(timezone.utc) + timedelta(seconds=2)).isoformat(timespec="milliseconds").replace("+00:00", "Z")
        ids = self.value("notification.batch", {"notifications": [
            {"id": 41, "title": "Claim due", "schedule": {"at": at}},
            {"id": 42, "title": "Never shown", "schedule": {"at": at}}]})
        self.assertEqual(ids, [41, 42])
        self.assertEqual([(n["id"], n["schedule"]["at"]) for n in self.value("notification.pending")], [(41, at), (42, at)])
        self.value("notification.cancel", {"ids": [42]})
        self.assertEqual([n["id"] for n in self.value("notification.pending")], [41])
        self.assertEqual(self.value("notification.active"), [])
        self.assertEqual(dunst_count(), before)

        self.assertTrue(eventually(lambda: [n["id"] for n in self.value("notification.active")] == [41]), "not shown on time")
        self.assertEqual(self.value("notification.pending"), [])
        self.assertTrue(eventually(lambda: dunst_count() == before + 1))
        time.sleep(1)
        self.assertEqual([n["id"] for n in self.value("notification.active")], [41])  # the cancelled one never came
        self.value("notification.remove_active", {"ids": [41]})

    def test_3_an_image_from_png_bytes_has_its_size_and_pixels(self):
        answer = self.session.run(INVOKE_WITH_BODY, "image.from_bytes", {}, base64.b64encode(png(3, 2, b"\x10\x20\x30\xff")).decode())
        self.assertTrue(answer["ok"], answer)
        rid = answer["value"]
        self.assertEqual(self.value("image.size", {"rid": rid}), {"width": 3, "height": 2})
        pixels = self.session.run(INVOKE_WITH_BODY, "image.rgba", {"rid": rid}, "")
        self.assertEqual(base64.b64decode(pixels["value"]), b"\x10\x20\x30\xff" * 6)
        bad = self.session.run(INVOKE_WITH_BODY, "image.from_bytes", {}, base64.b64encode(b"GIF89a not a png").decode())
        self.assertFalse(bad["ok"])
        self.assertIn("Not a PNG", bad["error"])
        self.value("tray.set_icon", {"rid": rid})
        self.value("resources.close", {"rid": rid})
        self.assertIn("No resource", self.invoke("image.size", {"rid": rid})["error"])
        self.assertFalse(self.invoke("resources.close", {"rid": rid})["ok"])

    def test_4_a_menu_built_by_the_page_reads_back_and_shows_in_the_tray(self):
        items = [{"id": "sync", "text": "Sync now", "accelerator": "CmdOrCtrl+R"}, {"separator": True},
                 {"id": "show", "text": "Show Quenby"}, {"id": "quit", "text": "Quit"}]
        self.assertIn("accelerator", self.invoke("menu.new", {"items": [{"id": "x", "text": "X", "accelerator": "Ctrl+Nope"}]})["error"])
        rid = self.value("menu.new", {"items": items})
        self.value("menu.set_text", {"rid": rid, "id": "sync", "text": "Sync all"})
        self.value("menu.set_enabled", {"rid": rid, "id": "quit", "enabled": False})
        self.assertFalse(self.invoke("menu.append", {"rid": rid, "items": [{"id": "sync", "text": "again"}]})["ok"])
        self.assertEqual(self.value("menu.items", {"rid": rid}), [
            {"id": "sync", "text": "Sync all", "enabled": True, "accelerator": "CmdOrCtrl+R"}, {"separator": True},
            {"id": "show", "text": "Show Quenby", "enabled": True, "accelerator": None},
            {"id": "quit", "text": "Quit", "enabled": False, "accelerator": None}])
        self.assertEqual(self.value("menu.get", {"rid": rid, "id": "quit"})["enabled"], False)
        self.assertIsNone(self.value("menu.get", {"rid": rid, "id": "missing"}))

        self.assertEqual(self.value("tray.get_by_id", {"id": "com.quenby.app"}), "com.quenby.app")
        self.assertIsNone(self.value("tray.get_by_id", {"id": "other"}))
        self.value("tray.set_tooltip", {"tooltip": "Quenby: syncing"})
        self.value("tray.set_menu", {"rid": rid})
        tray = Tray()
        self.assertTrue(eventually(lambda: list(tray.entries()[2]) == ["Sync all", "Show Quenby", "Quit"]), tray.entries()[2])
        # Changes to the menu in the tray reach it, and its entries reach the page.
        self.value("menu.append", {"rid": rid, "items": [{"id": "about", "text": "About"}]})
        self.assertTrue(eventually(lambda: "About" in tray.entries()[2]))
        self.collect("tray-menu-item-clicked")
        tray.click("Sync all")
        self.assertEqual(eventually(lambda: self.events("tray-menu-item-clicked")), [{"id": "sync"}])

    def test_5_lifecycle_listeners_hear_the_window_hidden_shown_and_a_second_launch(self):
        hidden = self.value("app.register_listener", {"event": "hidden"})
        shown = self.value("app.register_listener", {"event": "shown"})
        reopened = self.value("app.register_listener", {"event": "reopened"})
        self.assertFalse(self.invoke("app.register_listener", {"event": "exploded"})["ok"])
        for event in ("app-hidden", "app-shown", "app-reopened"):
            self.collect(event)
        self.value("window.hide")
        self.value("window.show")
        subprocess.run([str(self.binary)], capture_output=True, timeout=30, check=True)
        self.assertEqual(eventually(lambda: self.events("app-reopened")), [{"listener": reopened}])
        self.assertEqual(self.events("app-hidden"), [{"listener": hidden}])
        self.assertEqual(self.events("app-shown"), [{"listener": shown}])
        self.value("app.remove_listener", {"id": hidden})
        self.assertFalse(self.invoke("app.remove_listener", {"id": hidden})["ok"])

    def test_6_paths_stay_inside_their_folders_and_resources_inside_the_asset_table(self):
        home = self.value("path.resolve_directory", {"directory": "home"})
        self.assertEqual(self.value("path.resolve_directory", {"directory": "config", "path": "a/../b"}),
                         str(self.root / "config" / "b"))
        self.assertFalse(self.invoke("path.resolve_directory", {"directory": "home", "path": "../etc"})["ok"])
        self.assertEqual(self.value("path.join", {"paths": [home, "x", "../y"]}), home + "/y")
        origin = self.value("path.resource_dir")
        self.assertEqual(origin, "quenby-app://localhost")
        self.assertEqual(self.value("path.resolve_directory", {"directory": "resource", "path": "index.html"}), origin + "/index.html")
        self.assertFalse(self.invoke("path.resolve_directory", {"directory": "resource", "path": "../etc/passwd"})["ok"])

    def test_9_a_page_outside_the_permission_set_is_refused(self):
        # No window can be given a label outside the set, so calls come only from `main`, `window-*`
        # or from no page of the app at all.
        self.assertIn("window-*", self.invoke("webview.create", {"label": "settings"})["error"])
        before = len(self.value("notification.active"))
        self.session.navigate(self.origin + "/elsewhere")
        self.session.wait_for("document.title === 'elsewhere'")
        # The host's bridge is in every top frame, but the calls of a foreign page are refused.
        answer = self.session.run(
            "const call = window.__QUENBY__ ? window.__QUENBY__.invoke('notification.show', {title: 'From elsewhere'})"
            " : fetch('quenby-app://localhost/__ipc/notification.show', {method: 'POST'});"
            "call.then(() => done('accepted'), (e) => done('refused: ' + e.message));")
        self.assertTrue(answer.startswith("refused"), answer)
        self.session.navigate("quenby-app://localhost/")
        wait_until_settled(self.session)
        self.assertEqual(len(self.value("notification.active")), before)
        self.assertFalse([entry for entry in dunst_history() if entry.get("summary") == "From elsewhere"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
