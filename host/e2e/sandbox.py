"""What every desktop test class sets up: its own home folders, a copy of the app, the local
service on a free port, the tray host and the notification server."""
import os
import shutil
import subprocess
import tempfile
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
