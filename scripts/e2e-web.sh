#!/usr/bin/env bash
# The browser suite: the local service serves a build of the front end that includes the
# development-only demo screens, with a fresh data folder that is removed afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
service="$build_dir/local-service/quenby-local-service"
(cd web && QUENBY_DEV_SCREENS=1 QUENBY_WEB_OUT=build-e2e npx vite build >/dev/null)

port=$(scripts/free-port.sh)
data=$(mktemp -d)
"$service" --port "$port" --data "$data" --web web/build-e2e >"$data.log" 2>&1 &
service_pid=$!
cleanup() {
	kill "$service_pid" 2>/dev/null || true
	wait "$service_pid" 2>/dev/null || true
	rm -rf "$data" "$data.log"
}
trap cleanup EXIT
for _ in $(seq 100); do
	curl -sf "http://127.0.0.1:$port/" >/dev/null && break
	sleep 0.1
done

export QUENBY_E2E_URL="http://127.0.0.1:$port"
cd web && npx playwright test
