#!/usr/bin/env bash
# The document register with a generated register of 20,000 revisions, against the data table's
# own figures at the same row count, in Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
source bench/serve-e2e-build.sh
serve_demo_build "${1:-build}" --demo-revisions 20000
trap stop_demo_build EXIT
node bench/documents-register/register.mjs
