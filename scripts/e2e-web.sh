#!/usr/bin/env bash
# The browser suite against the built front end.
set -euo pipefail
cd "$(dirname "$0")/.."
QUENBY_E2E_PORT=$(scripts/free-port.sh)
export QUENBY_E2E_PORT
cd web && npx playwright test
