"""Start to first paint, to the sign-in form drawn, and memory: the host against a bare WebKitGTK
program, side by side.

Usage (from the repository root, after `make build`):
    dbus-run-session -- python3 bench/startup.py build [runs]

Both programs show the same first screen: the local service runs on a free loopback port with a
fresh data folder and serves the front end's build (web/build) from disk; the host takes its pages
from the asset table and talks to that service, the bare program loads the same pages from the
service. Both end on the sign-in screen, as nobody is signed in.

Both run on one Xvfb whose frame buffer is a file (-fbdir); the first paint is the first moment any
pixel of the screen leaves the black root window, seen from outside, so both are measured the same
way. The sign-in form is drawn when the "Log in" button's colour covers a button's worth of the
screen. Memory is the PSS of the program and every process it started (the WebKit web and network
processes), 3 seconds after the form is drawn.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
root = Path(__file__).resolve().parent.parent


def start_service():
    port = subprocess.run([str(root / "scripts" / "free-port.sh")], capture_output=True, text=True, check=True).stdout.strip()
    data = Path(tempfile.mkdtemp(prefix="startup-bench-service-"))
    service = subprocess.Popen([str(build / "local-service" / "quenby-local-service"), "--port", port, "--data", str(data),
                                "--web", str(root / "web" / "build")], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    address = f"http://127.0.0.1:{port}"
    deadline = time.time() + 30
    while subprocess.run(["curl", "-sf", "-o", "/dev/null", address + "/"]).returncode != 0:
        if service.poll() is not None or time.time() > deadline:
            raise RuntimeError("the local service did not start")
        time.sleep(0.1)
    return service, data, address


def start_xvfb(folder):
    # Xvfb writes the display number it chose to a file, polled here (a pipe drew EPIPE at times).
    with open(folder / "display", "w+") as note:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(note.fileno()), "-screen", "0", "1280x900x24", "-fbdir", str(folder), "-br",
                                   "-noreset", "-nolisten", "tcp"], pass_fds=[note.fileno()], stderr=subprocess.DEVNULL)
    deadline = time.time() + 30
    while not (folder / "display").read_text().strip():
        if server.poll() is not None or time.time() > deadline:
            raise RuntimeError("Xvfb did not start")
        time.sleep(0.05)
    return server, ":" + (folder / "display").read_text().strip()


def pixels(frame_file):
    data = frame_file.read_bytes()
    header = int.from_bytes(data[0:4], "big")  # XWD header size; the colour map follows
    colours = int.from_bytes(data[76:80], "big")
    return data[header + 12 * colours:]


def painted(frame):
    return len(frame.strip(b"\0")) > 0


# The light theme's primary colour (#5058f0) as the frame buffer holds it (blue, green, red).
BUTTON = bytes([0xF0, 0x58, 0x50])


def form_drawn(frame):
    return frame.count(BUTTON) >= 2000


def tree(pid):
    children = {}
    for entry_dir in Path("/proc").iterdir():
        if entry_dir.name.isdigit():
            try:
                parent = int((entry_dir / "stat").read_text().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry_dir.name))
    found, stack = [], [pid]
    while stack:
        current = stack.pop()
        found.append(current)
        stack.extend(children.get(current, []))
    return found


def pss_kib(pids):
    total = 0
    for pid in pids:
        try:
            for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total


def measure(programs, name, display, frame_file):
    home = Path(tempfile.mkdtemp(prefix="quenby-bench-"))
    env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=str(home / "c"), XDG_CACHE_HOME=str(home / "k"),
               XDG_DATA_HOME=str(home / "d"), NO_AT_BRIDGE="1", GDK_DEBUG="no-portals")
    started = time.perf_counter()
    process = subprocess.Popen(programs[name], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first_paint = None
    while True:
        frame = pixels(frame_file)
        now = (time.perf_counter() - started) * 1000
        if first_paint is None and painted(frame):
            first_paint = now
        if first_paint is not None and form_drawn(frame):
            drawn = now
            break
        if now > 30000:
            raise RuntimeError(f"{name} never drew the sign-in form")
        time.sleep(0.002)
    time.sleep(3)
    memory = pss_kib(tree(process.pid)) / 1024
    process.terminate()
    process.wait(timeout=10)
    time.sleep(0.5)  # the web processes follow their parent
    shutil.rmtree(home, ignore_errors=True)
    return first_paint, drawn, memory


def main():
    folder = Path(tempfile.mkdtemp(prefix="startup-bench-fb-"))
    server, display = start_xvfb(folder)
    service, service_data, address = start_service()
    # The host names another loopback service only in a development build driven for tests.
    programs = {
        "host": [str(build / "host" / "quenby"), "--automation", f"--service-url={address}"],
        "bare": [str(build / "bench" / "bare-webview"), address + "/"],
    }
    frame_file = folder / "Xvfb_screen0"
    while not frame_file.exists():
        time.sleep(0.05)
    try:
        results = {name: [] for name in programs}
        for _ in range(runs):
            for name in programs:  # alternate, so drift hits both alike
                results[name].append(measure(programs, name, display, frame_file))
        medians = {}
        for name, samples in results.items():
            medians[name] = [statistics.median(sample[i] for sample in samples) for i in range(3)]
            paints, forms = [sample[0] for sample in samples], [sample[1] for sample in samples]
            print(f"{name}: first paint median {medians[name][0]:.0f} ms (min {min(paints):.0f}, max {max(paints):.0f}); "
                  f"sign-in form drawn median {medians[name][1]:.0f} ms (min {min(forms):.0f}, max {max(forms):.0f}); "
                  f"PSS median {medians[name][2]:.1f} MiB")
        host, bare = medians["host"], medians["bare"]
        print(f"host/bare first paint: {host[0] / bare[0]:.2f}x; host/bare sign-in form drawn: {host[1] / bare[1]:.2f}x; "
              f"host form drawn / bare first paint: {host[1] / bare[0]:.2f}x; host - bare memory: {host[2] - bare[2]:+.1f} MiB; "
              f"load average {os.getloadavg()[0]:.1f}")
    finally:
        service.terminate()
        service.wait()
        shutil.rmtree(service_data, ignore_errors=True)
        server.terminate()
        server.wait()
        shutil.rmtree(folder, ignore_errors=True)


main()
