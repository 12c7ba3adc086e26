#!/usr/bin/env bash
# Serves the front end's demo build from the local service for a benchmark; prints the address.
# Usage: source it, then call `serve_demo_build BUILD_DIR [SERVICE OPTION...]`; `stop_demo_build` ends it.
serve_demo_build() {
	local build_dir=$1
	(cd web && QUENBY_DEV_SCREENS=1 QUENBY_WEB_OUT=build-e2e npx vite build >/dev/null)
	BENCH_PORT=$(scripts/free-port.sh)
	BENCH_DATA=$(mktemp -d)
	"$build_dir/local-service/quenby-local-service" --port "$BENCH_PORT" --data "$BENCH_DATA" --web web/build-e2e "${@:2}" >"$BENCH_DATA.log" 2>&1 &
	BENCH_SERVICE_PID=$!
	for _ in $(seq 1200); do
		curl -sf "http://127.0.0.1:$BENCH_PORT/" >/dev/null && break
		sleep 0.1
	done
	export BENCH_URL="http://127.0.0.1:$BENCH_PORT"
}

stop_demo_build() {
	kill "$BENCH_SERVICE_PID" 2>/dev/null || true
	wait "$BENCH_SERVICE_PID" 2>/dev/null || true
	rm -rf "$BENCH_DATA" "$BENCH_DATA.log"
}
