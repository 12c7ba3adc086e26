#!/usr/bin/env bash
# The browser suite against the built front end.
set -euo pipefail
cd "$(dirname "$0")/.."
QUENBY_E2E_PORT=$(scripts/free-port.sh)
export QUENBY_E2E_PORT
cd web
# A build of its own with the development-only demo screens, which the suite drives.
QUENBY_DEV_SCREENS=1 QUENBY_WEB_OUT=build-e2e npx vite build >/dev/null
npx playwright test
