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
# The app's first page load asks the service at once, so the app starts only once the service answers.
until curl --silent --output /dev/null http://127.0.0.1:8787/; do
	if ! kill -0 "$service_pid" 2>/dev/null; then
		echo "The local service did not start." >&2
		exit 1
	fi
	sleep 0.1
done
"$build_dir/host/quenby"
