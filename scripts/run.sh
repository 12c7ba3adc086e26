#!/usr/bin/env bash
# Opens the desktop app when there is a display and the host is built; otherwise serves the built
# front end in a browser until the local service takes over.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build_dir/host/quenby" ]; then
	echo "Opening Quenby (talks to ${QUENBY_SERVICE_URL:-the built-in service address})"
	exec "$build_dir/host/quenby"
fi
cd web
echo "Quenby is served at http://127.0.0.1:4173"
exec npx vite preview --host 127.0.0.1 --port 4173 --strictPort
