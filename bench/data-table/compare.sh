#!/usr/bin/env bash
# The table benchmark on the front end of an earlier commit and on the working tree, one after
# the other, so both see the same load on a shared machine.
# Usage: bench/data-table/compare.sh COMMIT [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
commit=$1
build_dir=${2:-build}
earlier=$(mktemp -d)
trap 'rm -rf "$earlier"' EXIT
git archive "$commit" web | tar -x -C "$earlier"
ln -s "$PWD/web/node_modules" "$earlier/web/node_modules"
(cd "$earlier/web" && QUENBY_DEV_SCREENS=1 QUENBY_WEB_OUT=build-e2e npx vite build >/dev/null)

source bench/serve-e2e-build.sh
serve_demo_build "$build_dir"
trap 'stop_demo_build; rm -rf "$earlier"' EXIT
now_url=$BENCH_URL
port=$(scripts/free-port.sh)
data=$(mktemp -d)
"$build_dir/local-service/quenby-local-service" --port "$port" --data "$data" --web "$earlier/web/build-e2e" >"$data.log" 2>&1 &
service=$!
trap 'kill "$service" 2>/dev/null || true; wait "$service" 2>/dev/null || true; rm -rf "$data" "$data.log"; stop_demo_build; rm -rf "$earlier"' EXIT
for _ in $(seq 100); do
	curl -sf "http://127.0.0.1:$port/" >/dev/null && break
	sleep 0.1
done

echo "== $commit ($(uptime))"
BENCH_URL="http://127.0.0.1:$port" node bench/data-table/table.mjs
echo "== working tree ($(uptime))"
BENCH_URL=$now_url node bench/data-table/table.mjs
