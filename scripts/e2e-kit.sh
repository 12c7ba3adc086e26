#!/usr/bin/env bash
# The component kit's accessibility suite: axe-core over /dev/kit in Chromium, served by `vite dev`.
set -euo pipefail
cd "$(dirname "$0")/.."
QUENBY_KIT_PORT=$(scripts/free-port.sh)
export QUENBY_KIT_PORT
cd web && npx playwright test -c playwright.kit.config.ts
