#!/usr/bin/env bash
# The desktop suite: the real app under Xvfb with its own session bus, a notification server and
# a tray host, driven through WebKitWebDriver.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
# No portals in the test session: nothing would answer them.
export GDK_DEBUG=no-portals GTK_USE_PORTAL=0 NO_AT_BRIDGE=1
xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- python3 host/e2e/first_run_test.py "$build_dir/host/quenby"
exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- python3 host/e2e/desktop_test.py "$build_dir/host/quenby"
