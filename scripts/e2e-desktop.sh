#!/usr/bin/env bash
# The desktop suite: the real app under Xvfb with its own session bus, a notification server and
# a tray host, driven through WebKitWebDriver. Each file starts its own apps and services; further
# arguments name the files to run (every host/e2e/*_test.py by default).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
suites=("${@:2}")
((${#suites[@]})) || suites=(host/e2e/*_test.py)
# No portals in the test session: nothing would answer them.
export GDK_DEBUG=no-portals GTK_USE_PORTAL=0 NO_AT_BRIDGE=1
status=0
for suite in "${suites[@]}"; do
	xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- python3 "$suite" "$build_dir/host/quenby" || status=1
done
exit "$status"
