#!/usr/bin/env bash
# Table operations with 250 (reference), 10,000 and 100,000 rows, and export freezes, in Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/serve-e2e-build.sh
serve_demo_build "${1:-build}"
trap stop_demo_build EXIT
node bench/data-table/table.mjs
