#!/usr/bin/env bash
# Runs the local service with demo data on 127.0.0.1:8787, serving the web app. It prints its
# address and the demo sign-ins; Ctrl+C stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

service=("$build_dir/local-service/quenby-local-service" --port 8787 --web web/build --dev)
exec "${service[@]}"
