#!/usr/bin/env bash
# Serves the built front end until the local service and the desktop host take over.
set -euo pipefail
cd "$(dirname "$0")/../web"
echo "Quenby is served at http://127.0.0.1:4173"
exec npx vite preview --host 127.0.0.1 --port 4173 --strictPort
