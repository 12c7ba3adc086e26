"""The HTTP facility against curl, and upload memory.

Usage (from the repository root, after `make build`):
    xvfb-run -a dbus-run-session -- python3 bench/http_throughput.py build
    (BENCH_MIB sets the download size, default 256; BENCH_UPLOAD_PARTS the 100 MiB parts, default 10;
    BENCH_RUNS the downloads of each, default 3)

A loopback server serves 256 MiB; the page downloads it through the host's HTTP facility the way
the front end's request() does (http.fetch, http.send, then http.read_body until the end flag,
each chunk enqueued into the Response's body stream, which the page reads to the end), and curl
downloads it from the same server, alternately, three times each. Before that the page
uploads 1 GiB in 100 MiB parts the way request() does (pieces of 4 MiB after announcing the
length) and the host's peak resident memory growth is read from /proc.
"""
import http.server
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "host" / "e2e"))
from sandbox import serve_loopback  # noqa: E402
from webdriver import Driver, Session  # noqa: E402

SIZE = int(os.environ.get("BENCH_MIB", "256")) * 1024 * 1024
CHUNK = bytes(range(256)) * 4096  # 1 MiB
PIECE = 4 * 2**20  # request() streams large bodies in pieces of this size (web/lib/platform/host-fetch.ts)


class Server(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(SIZE))
        self.end_headers()
        for _ in range(SIZE // len(CHUNK)):
            self.wfile.write(CHUNK)

    def do_POST(self):
        left = int(self.headers["Content-Length"])
        while left:
            left -= len(self.rfile.read(min(left, 1 << 20)))
        self.send_response(204)
        self.send_header("Content-Length", "0")
        self.end_headers()

    do_PUT = do_POST


DOWNLOAD = """
const [url] = arguments;
const bridge = window.__QUENBY__;
(async () => {
  const started = performance.now();
  const rid = await bridge.invoke('http.fetch', {method: 'GET', url, headers: []});
  const head = await bridge.invoke('http.send', {rid});
  // The body stream web/lib/platform/host-fetch.ts builds: each chunk's last byte is the end flag.
  const body = new ReadableStream({
    async pull(controller) {
      const chunk = new Uint8Array(await bridge.invoke('http.read_body', {rid: head.rid}));
      if (chunk.length > 1) controller.enqueue(chunk.subarray(0, chunk.length - 1));
      if (chunk[chunk.length - 1] === 1) controller.close();
    }
  });
  const reader = new Response(body, {status: head.status}).body.getReader();
  let bytes = 0;
  for (let part = await reader.read(); !part.done; part = await reader.read()) bytes += part.value.length;
  return {bytes, ms: performance.now() - started};
})().then(done, (error) => done({error: String(error.message)}));
"""

UPLOAD = """
const [url, parts, partSize, pieceSize] = arguments;
const bridge = window.__QUENBY__;
(async () => {
  const part = new Uint8Array(partSize).fill(7);
  for (let i = 0; i < parts; i++) {
    const rid = await bridge.invoke('http.fetch', {method: 'PUT', url, headers: [['Content-Type', 'application/octet-stream']], bodyLength: partSize});
    for (let offset = 0; offset < partSize; offset += pieceSize)
      await bridge.invoke('http.write_body', {rid}, part.subarray(offset, Math.min(partSize, offset + pieceSize)));
    const head = await bridge.invoke('http.send', {rid});
    await bridge.invoke('http.read_body', {rid: head.rid});
    if (head.status !== 204) throw new Error('status ' + head.status);
  }
  return true;
})().then(done, (error) => done({error: String(error.message)}));
"""


def status_kib(pid, field):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1])
    raise KeyError(field)


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build").resolve()
    home = Path(tempfile.mkdtemp(prefix="quenby-bench-http-"))
    os.environ.update(XDG_CONFIG_HOME=str(home / "c"), XDG_CACHE_HOME=str(home / "k"), XDG_DATA_HOME=str(home / "d"),
                      NO_AT_BRIDGE="1", GDK_DEBUG="no-portals")
    server, origin = serve_loopback(Server)
    driver = Driver()
    binary = build / "host" / "quenby"
    session = Session(driver, binary, ["--automation", f"--service-url={origin}"])
    try:
        # A document of the app that runs no front-end code, so nothing navigates mid-measurement.
        session.navigate("quenby-app://localhost/_app/version.json")
        # The entry document loaded at start must not be mid-navigation when the measurement starts.
        time.sleep(2)
        session.wait_for("location.pathname === '/_app/version.json' && document.readyState === 'complete' && !!window.__QUENBY__")
        session.set_script_timeout(600_000)
        pid = int(subprocess.run(["pgrep", "-f", f"^{binary} --automation"], capture_output=True, text=True).stdout.split()[0])
        # First, on a host that has moved no bodies yet: the growth is the upload's alone.
        before, resident = status_kib(pid, "VmHWM"), status_kib(pid, "VmRSS")
        started = time.perf_counter()
        parts = int(os.environ.get("BENCH_UPLOAD_PARTS", "10"))
        result = session.run(UPLOAD, origin + "/sink", parts, 100 * 2**20, PIECE, timeout=900)
        assert result is True, result
        seconds = time.perf_counter() - started
        growth = (status_kib(pid, "VmHWM") - before) / 1024
        print(f"upload {parts} x 100 MiB: {parts * 100 / seconds:.0f} MiB/s; host peak RSS grew by {growth:.0f} MiB "
              f"(RSS {resident // 1024} MiB before, peak {before // 1024} MiB before; two parts: 200 MiB)")

        host_rates, curl_rates = [], []
        for _ in range(int(os.environ.get("BENCH_RUNS", "3"))):
            result = session.run(DOWNLOAD, origin + "/blob", timeout=900)
            assert result.get("bytes") == SIZE, result
            host_rates.append(SIZE / (result["ms"] / 1000) / 2**20)
            started = time.perf_counter()
            subprocess.run(["curl", "-s", "-o", "/dev/null", origin + "/blob"], check=True)
            curl_rates.append(SIZE / (time.perf_counter() - started) / 2**20)
        host, curl = statistics.median(host_rates), statistics.median(curl_rates)
        print(f"download {SIZE >> 20} MiB: host {host:.0f} MiB/s, curl {curl:.0f} MiB/s ({host / curl:.2f}x of curl); "
              f"runs: host {' '.join(f'{rate:.0f}' for rate in host_rates)}, curl {' '.join(f'{rate:.0f}' for rate in curl_rates)}; "
              f"load average {os.getloadavg()[0]:.1f}")
    finally:
        session.end()
        driver.stop()
        server.shutdown()


main()
