#!/usr/bin/env bash
# The browser suite against the local service: a fresh data folder with demo data, a build of
# the front end that includes the development-only demo screens (in web/build-e2e, so the
# release build stays as it is) served by the service on a free port. The service is always
# stopped afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
# Whatever follows the build folder picks test files.
if [ $# -gt 0 ]; then shift; fi
port=$(scripts/free-port.sh)
data=$(mktemp -d)
(cd web && QUENBY_DEV_SCREENS=1 QUENBY_WEB_OUT=build-e2e npx vite build >/dev/null)

"$build_dir/local-service/quenby-local-service" --port "$port" --data "$data" --web web/build-e2e --dev --test-faults \
	>"$data/service.log" 2>&1 &
service=$!
stop_service() {
	kill "$service" 2>/dev/null || true
	wait "$service" 2>/dev/null || true
	rm -rf "$data"
}
trap stop_service EXIT

export QUENBY_E2E_URL="http://127.0.0.1:$port"
for _ in $(seq 100); do
	curl -s -o /dev/null "$QUENBY_E2E_URL/api/layout" && break
	kill -0 "$service" 2>/dev/null || { cat "$data/service.log"; exit 1; }
	sleep 0.1
done

cd web && npx playwright test "$@"
