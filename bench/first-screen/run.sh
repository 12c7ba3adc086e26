#!/usr/bin/env bash
# Navigation to the sign-in form drawn in Chromium: the release build from the local service
# against the same files from a plain static server, side by side.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build}
runs=${2:-9}
port=$(scripts/free-port.sh)
data=$(mktemp -d)
"$build_dir/local-service/quenby-local-service" --port "$port" --data "$data" --web web/build >"$data.log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null || true; wait $service 2>/dev/null || true; rm -rf "$data" "$data.log"' EXIT
for _ in $(seq 600); do
	curl -sf "http://127.0.0.1:$port/" >/dev/null && break
	sleep 0.1
done
BENCH_URL="http://127.0.0.1:$port" BENCH_RUNS=$runs node bench/first-screen/sign-in.mjs web/build
