# Quenby: `make run` runs the app, `make test` runs every test. Both set up what is missing.
SHELL := /bin/bash
BUILD_DIR ?= build
# The service the desktop build talks to; the local service listens here by default.
QUENBY_SERVICE_URL ?= http://127.0.0.1:8787
export QUENBY_SERVICE_URL
# Where links shared with other people point (public document links); empty means the service address.
QUENBY_PUBLIC_URL ?=
export QUENBY_PUBLIC_URL

.PHONY: setup build web cpp test run clean

setup:
	@scripts/setup.sh

web: setup
	cd web && npm run build

cpp: setup web
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUENBY_SERVICE_URL=$(QUENBY_SERVICE_URL) -DQUENBY_PUBLIC_URL=$(QUENBY_PUBLIC_URL) >/dev/null
	cmake --build $(BUILD_DIR) -j$$(nproc)

build: web cpp

test: build
	@scripts/test.sh $(BUILD_DIR)

run: build
	@scripts/run.sh $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) web/build web/.svelte-kit
