#!/usr/bin/env bash
# Peak memory of Chromium and of the local service while the browser uploads a 1 GiB file in parts.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/serve-e2e-build.sh
serve_demo_build "${1:-build}"
trap stop_demo_build EXIT
BENCH_SERVICE_PID=$BENCH_SERVICE_PID node bench/file-transfers/upload-memory.mjs
