#!/usr/bin/env bash
# Builds the host's libFuzzer targets (host/fuzz) with clang into <build>/fuzz and prints that folder.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_dir=${1:-build}/fuzz
cmake -S host/fuzz -B "$fuzz_dir" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz_dir" -j2 >/dev/null
echo "$fuzz_dir"
