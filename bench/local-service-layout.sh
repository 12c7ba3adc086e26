#!/usr/bin/env bash
# Requests per second and latency of the layout operation ("/api/layout", signed in as the demo
# host user) under wrk on loopback, beside a reference run on the same server: the same path
# without a session, which answers 401 after routing and a session look-up but no layout work.
# Usage: bench/local-service-layout.sh [build dir] [seconds] [connections]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
seconds=${2:-10}
connections=${3:-8}
data=$(mktemp -d)
service=
trap 'kill "$service" 2>/dev/null || true; wait "$service" 2>/dev/null || true; rm -rf "$data"' EXIT
source bench/local-service-start.sh
start_local_service "$data"

run() {
	local name=$1
	shift
	local out
	out=$(wrk -t2 -c"$connections" -d"${seconds}s" --latency "$@")
	local rps p50 p99
	rps=$(awk '/^Requests\/sec/ {print $2}' <<<"$out")
	p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
	p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
	printf '%-22s %12s req/s   p50 %8s   p99 %8s\n' "$name" "$rps" "$p50" "$p99"
	echo "$rps" >"$data/$name.rps"
}

echo "wrk -t2 -c$connections -d${seconds}s on $(nproc) cores"
run reference-401 "$base/api/layout"
run layout -H "Cookie: $cookie" -H 'Accept: application/json' "$base/api/layout"
awk -v a="$(cat "$data/layout.rps")" -v b="$(cat "$data/reference-401.rps")" \
	'BEGIN { printf "layout / reference throughput ratio: %.2f\n", a / b }'
