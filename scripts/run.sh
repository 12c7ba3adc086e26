#!/usr/bin/env bash
# Runs the local service with demo data on 127.0.0.1:8787 and opens the desktop app against it.
# With no display, the app is served to a browser by the local service instead. The service prints
# its address and the demo sign-ins; closing the app (Quit) or Ctrl+C stops everything.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

service=("$build_dir/local-service/quenby-local-service" --port 8787 --web web/build --dev)

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ ! -x "$build_dir/host/quenby" ]; then
	echo "No display: open the web app in a browser at the address below."
	exec "${service[@]}"
fi

"${service[@]}" &
service_pid=$!
trap 'kill "$service_pid" 2>/dev/null || true' EXIT
"$build_dir/host/quenby"
