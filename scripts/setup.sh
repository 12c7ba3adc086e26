#!/usr/bin/env bash
# Installs whatever this machine is missing to build, run and test Quenby. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

# Build and run: the desktop host, the local service and their libraries.
packages=(
	build-essential cmake pkg-config
	libwebkit2gtk-4.1-dev libgtk-3-dev libayatana-appindicator3-dev libnotify-dev
	libcurl4-openssl-dev libbrotli-dev libsodium-dev nlohmann-json3-dev libgtest-dev
	libcpp-httplib-dev libsqlite3-dev libqpdf-dev libvips-dev libexif-dev
	# The fuzz targets: clang with libFuzzer and the sanitizers.
	clang-14 libclang-rt-14-dev
	# Tests and benchmarks: browsers, a headless desktop session, signatures, load.
	chromium chromium-driver xvfb xauth dbus dbus-x11 webkit2gtk-driver dunst
	haskell-status-notifier-item-utils minisign wrk curl procps libglib2.0-bin xclip
)
missing=()
for package in "${packages[@]}"; do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
	echo "setup: installing ${missing[*]}"
	sudo=()
	[ "$(id -u)" -eq 0 ] || sudo=(sudo)
	"${sudo[@]}" apt-get update -qq
	DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi

if ! command -v node >/dev/null || [ "$(node -p 'process.versions.node.split(".")[0]')" -lt 20 ]; then
	echo "setup: Node.js 20 or newer is needed (found: $(node --version 2>/dev/null || echo none))" >&2
	exit 1
fi

# npm ci only when the lock file changed since the last install.
if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
	(cd web && npm ci --no-audit --no-fund)
fi
