#!/bin/sh
# Makes the installed Quenby the handler of quenby:// links. Run by `cmake --install`; when
# installing into a staging folder (DESTDIR, for packages) only the desktop database is updated.
set -eu
share=$1
if command -v update-desktop-database >/dev/null 2>&1; then
	update-desktop-database -q "$share/applications" || true
fi
if [ -z "${DESTDIR:-}" ] && command -v xdg-mime >/dev/null 2>&1; then
	xdg-mime default com.quenby.app.desktop x-scheme-handler/quenby
fi
