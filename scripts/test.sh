#!/usr/bin/env bash
# Runs every suite, prints one summary line per suite and a closing count of suites.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
logs=$(mktemp -d)
passed=0
failed=0
summary=()

suite() {
	local name=$1
	shift
	echo "=== $name"
	local start=$SECONDS
	if "$@" 2>&1 | tee "$logs/$name.log"; then
		passed=$((passed + 1))
		summary+=("$name: passed ($((SECONDS - start))s)")
	else
		failed=$((failed + 1))
		summary+=("$name: FAILED ($((SECONDS - start))s), log: $logs/$name.log")
	fi
}

suite web-types bash -c 'cd web && npm run --silent check'
suite web-lint bash -c 'cd web && npx eslint . && npx prettier --check .'
suite web-unit bash -c 'cd web && npx vitest run'
if [ -n "$(ctest --test-dir "$build_dir" -N 2>/dev/null | grep -E '^Total Tests: [1-9]')" ]; then
	suite cpp-unit ctest --test-dir "$build_dir" --output-on-failure -j2
fi
suite fuzz-corpus scripts/fuzz-corpus.sh "$build_dir"
suite e2e-web scripts/e2e-web.sh "$build_dir"
if [ -x "$build_dir/host/quenby" ]; then
	suite desktop scripts/e2e-desktop.sh "$build_dir"
fi
suite e2e-kit scripts/e2e-kit.sh

echo
echo "=== summary"
printf '%s\n' "${summary[@]}"
echo "suites: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
