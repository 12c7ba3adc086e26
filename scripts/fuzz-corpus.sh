#!/usr/bin/env bash
# Runs each fuzz target over its seed corpus in host/fuzz/corpus, once per input and without
# fuzzing: a crash or sanitizer report on any of them fails. `bench/fuzz.sh` does the fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_dir=$(scripts/fuzz-build.sh "${1:-build}")
for corpus in host/fuzz/corpus/*/; do
	name=$(basename "$corpus")
	inputs=("$corpus"*)
	if ! log=$("$fuzz_dir/${name}_fuzz" "${inputs[@]}" 2>&1); then
		echo "$log" >&2
		echo "$name: FAILED" >&2
		exit 1
	fi
	echo "$name: ${#inputs[@]} inputs, none crashed"
done
