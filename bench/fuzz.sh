#!/usr/bin/env bash
# Fuzzes each of the host's libFuzzer targets for FUZZ_RUNS inputs (default 10^6), starting from a
# copy of its seed corpus, and prints one row per target for bench/README.md. Stops at the first
# crash, leaving the input that caused it in the printed folder.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${FUZZ_RUNS:-1000000}
fuzz_dir=$(scripts/fuzz-build.sh "${1:-build}")
work=$(mktemp -d)
echo "| Target | Inputs | Seconds | Inputs/s | Corpus (seeds → end) | Peak RSS | Crashes |"
echo "|---|---|---|---|---|---|---|"
for corpus in host/fuzz/corpus/*/; do
	name=$(basename "$corpus")
	mkdir -p "$work/$name"
	cp "$corpus"* "$work/$name/"
	seeds=$(ls "$work/$name" | wc -l)
	start=$SECONDS
	if ! "$fuzz_dir/${name}_fuzz" -runs="$runs" -max_len=4096 -print_final_stats=1 \
		-artifact_prefix="$work/$name-" "$work/$name" >"$work/$name.log" 2>&1; then
		tail -40 "$work/$name.log"
		echo "$name crashed; the input is in $work" >&2
		exit 1
	fi
	stat() { grep -m1 "stat::$1:" "$work/$name.log" | awk '{print $2}'; }
	echo "| $name | $(stat number_of_executed_units) | $((SECONDS - start)) | $(stat average_exec_per_sec) |" \
		"$seeds → $(ls "$work/$name" | wc -l) | $(stat peak_rss_mb) MB | none |"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
rm -rf "$work"
