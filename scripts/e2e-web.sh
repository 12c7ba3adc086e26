#!/usr/bin/env bash
# The browser suite against the built front end.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx playwright test
