#!/usr/bin/env bash
# The browser suite against the local service: a build of the front end that includes the
# development-only demo screens (in web/build-e2e, so the release build stays as it is), then
# Playwright, whose workers each start their own local service with fresh demo data on a free
# port (web/e2e/fixtures.ts). QUENBY_E2E_WORKERS sets the number of workers (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
# Whatever follows the build folder picks test files.
if [ $# -gt 0 ]; then shift; fi
(cd web && QUENBY_DEV_SCREENS=1 QUENBY_WEB_OUT=build-e2e npx vite build >/dev/null)

QUENBY_SERVICE_BINARY="$(realpath "$build_dir/local-service/quenby-local-service")"
QUENBY_E2E_WEB="$(realpath web/build-e2e)"
export QUENBY_SERVICE_BINARY QUENBY_E2E_WEB
cd web && npx playwright test "$@"
