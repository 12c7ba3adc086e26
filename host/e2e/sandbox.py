"""What every desktop test class sets up: its own home folders, a copy of the app, the local
service on a free port, the tray host and the notification server."""
import http.server
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request
from pathlib import Path

from webdriver import free_port


def make_home(prefix, *extra_folders):
    """A fresh folder with config, cache, data and bin (and any extra ones); the XDG folders of
    everything started afterwards point into it."""
    root = Path(tempfile.mkdtemp(prefix=prefix))
    for name in ("config", "cache", "data", "bin", *extra_folders):
        (root / name).mkdir()
    os.environ.update({"XDG_CONFIG_HOME": str(root / "config"), "XDG_CACHE_HOME": str(root / "cache"),
                       "XDG_DATA_HOME": str(root / "data"), "NO_AT_BRIDGE": "1", "GTK_A11Y": "none"})
    return root


def copy_app(built_binary, root):
    """The app as installed: the executable with its web-process extension beside it (a copy, so
    an update test may replace it)."""
    binary = root / "bin" / "quenby"
    shutil.copy2(built_binary, binary)
    shutil.copytree(built_binary.parent / "web-extensions", binary.parent / "web-extensions")
    return binary


def start_helpers(*programs):
    """Desktop services the app talks to over the session bus (status-notifier-watcher, dunst)."""
    helpers = [subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for program in programs]
    time.sleep(0.5)
    return helpers


def stop_processes(processes):
    for process in processes:
        process.terminate()
        process.wait(timeout=10)


def app_processes(binary):
    return [line for line in subprocess.run(["pgrep", "-f", str(binary)], capture_output=True, text=True).stdout.split() if line]


def wait_for_exit(binary, seconds=15):
    """Waits until no copy of the app runs, so the next app is not taken for a second launch of it."""
    deadline = time.time() + seconds
    while app_processes(binary) and time.time() < deadline:
        time.sleep(0.2)
    if app_processes(binary):
        subprocess.run(["pkill", "-KILL", "-f", str(binary)], check=False)
        time.sleep(0.5)


def close_app(session, driver, binary):
    """Ends the app's session and waits for the app to exit before the driver goes."""
    session.end()
    wait_for_exit(binary)
    driver.stop()


def wait_until_settled(session):
    """Waits for the page's bridge, then for the front end to stay on one route: a navigation once
    it starts would cut calls short."""
    session.wait_for("document.readyState === 'complete' && !!window.__QUENBY__")
    seen, since, deadline = session.url(), time.time(), time.time() + 15
    while time.time() - since < 1.5 and time.time() < deadline:
        time.sleep(0.3)
        now = session.url()
        if now != seen:
            seen, since = now, time.time()


def install_test_browser(root, schemes):
    """A stand-in browser for URLs of `schemes`: each URL it is asked to open is appended to a file,
    whose path it returns."""
    opened = root / "opened.txt"
    handler = root / "bin" / "browser.sh"
    handler.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> '{opened}'\n")
    handler.chmod(0o755)
    applications = root / "data" / "applications"
    applications.mkdir(parents=True)
    mime_types = "".join(f"x-scheme-handler/{scheme};" for scheme in schemes)
    (applications / "test-browser.desktop").write_text(
        f"[Desktop Entry]\nType=Application\nName=Test browser\nExec={handler} %u\nMimeType={mime_types}\n")
    defaults = "".join(f"x-scheme-handler/{scheme}=test-browser.desktop\n" for scheme in schemes)
    (root / "config" / "mimeapps.list").write_text("[Default Applications]\n" + defaults)
    return opened


def serve_loopback(handler):
    """A stand-in for the service on a free loopback port, served from a thread; returns the server
    and its origin."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}"


def start_local_service(built_binary, data_folder, *extra_args):
    """The local service on a free loopback port with its own data; returns it and its origin."""
    service_binary = built_binary.parent.parent / "local-service" / "quenby-local-service"
    port = free_port()
    origin = f"http://127.0.0.1:{port}"
    service = subprocess.Popen([str(service_binary), "--port", str(port), "--data", str(data_folder), *extra_args],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.time() + 30
    while True:
        if service.poll() is not None:
            raise AssertionError("the local service exited")
        try:
            urllib.request.urlopen(origin + "/api/layout", timeout=2)
            return service, origin
        except urllib.error.HTTPError:
            return service, origin  # answering: signed out
        except (urllib.error.URLError, ConnectionError):
            if time.time() > deadline:
                service.terminate()
                raise AssertionError("the local service did not start") from None
            time.sleep(0.1)
