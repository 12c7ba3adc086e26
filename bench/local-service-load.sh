#!/usr/bin/env bash
# The local service under load: wrk at 50 connections against the sign-in page's assets (the entry
# document and the scripts and styles it names), the layout answer and a project's dashboard data,
# each beside a reference run on the same server, a static file (favicon.png). Reports answers per
# second, p99, errors and the service's resident memory during each run; then every run again
# while one client uploads 1 GiB in parts and another trickles request headers.
# Usage: bench/local-service-load.sh [build dir] [seconds] [connections]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
seconds=${2:-60}
connections=${3:-50}
work=$(mktemp -d)
service=
helpers=()
cleanup() {
	for pid in "${helpers[@]}" "$service"; do kill "$pid" 2>/dev/null || true; done
	wait 2>/dev/null || true
	rm -rf "$work"
}
trap cleanup EXIT
source bench/local-service-start.sh
start_local_service "$work" --web web/build

# The sign-in page's assets, requested in turn by each connection.
mapfile -t assets < <(echo /auth; curl -s "$base/auth" | grep -o '"/_app/[^"]*\.\(js\|css\)"' | tr -d '"' | sort -u)
{
	echo 'local paths = {'
	printf '  "%s",\n' "${assets[@]}"
	echo '}'
	echo 'local next = 0'
	echo 'request = function() next = next % #paths + 1; return wrk.format("GET", paths[next]) end'
} >"$work/assets.lua"

rss() { awk '/^VmRSS/ {print int($2 / 1024)}' "/proc/$service/status"; }

# One wrk run with the service's memory sampled every second; prints one row of the table.
run() {
	local name=$1
	shift
	local samples="$work/$name.rss"
	rss >"$samples"
	(while sleep 1; do rss >>"$samples"; done) &
	local sampler=$!
	local out
	out=$(wrk -t2 -c"$connections" -d"${seconds}s" --latency "$@")
	kill "$sampler"
	wait "$sampler" 2>/dev/null || true
	rss >>"$samples"
	local rps p99 errors non2xx memory
	rps=$(awk '/^Requests\/sec/ {print $2}' <<<"$out")
	p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
	errors=$(awk '/Socket errors/ {gsub(",", ""); print $4 + $6 + $8 + $10}' <<<"$out")
	non2xx=$(awk '/Non-2xx/ {print $5}' <<<"$out")
	memory=$(awk 'NR == 1 {first = $1} {if ($1 > max) max = $1; last = $1} END {printf "%d → %d MiB (peak %d)", first, last, max}' "$samples")
	printf '| %-24s | %10s | %9s | %s socket, %s non-2xx | %s |\n' "$name" "$rps" "$p99" "${errors:-0}" \
		"${non2xx:-0}" "$memory"
	echo "$rps" >"$work/$name.rps"
}

ratio() { awk -v a="$(cat "$work/$1.rps")" -v b="$(cat "$work/$2.rps")" 'BEGIN { printf "%.2f", a / b }'; }

suite() {
	local label=$1
	echo
	echo "$label: wrk -t2 -c$connections -d${seconds}s on $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
	echo '| Run | Answers/s | p99 | Errors | Service RSS |'
	echo '|---|---|---|---|---|'
	run "$label-static" "$base/favicon.png"
	run "$label-sign-in-assets" -s "$work/assets.lua" "$base"
	run "$label-layout" -H "Cookie: $cookie" "$base/api/layout"
	run "$label-dashboard" -H "Cookie: $cookie" "$base/api/project/harbourline/riverside/dashboard"
	for name in sign-in-assets layout dashboard; do
		echo "$name / static: $(ratio "$label-$name" "$label-static")"
	done
}

suite quiet

# A client that uploads 1 GiB in 100 MiB parts (the last one 24 MiB) through the signed part
# addresses, as the front end does, and starts again when it is done.
head -c $((100 * 1024 * 1024)) /dev/zero >"$work/part"
head -c $((24 * 1024 * 1024)) /dev/zero >"$work/last-part"
upload() {
	local round=0
	while true; do
		round=$((round + 1))
		local key="documents/bench${round}xxxxxxxxxxxxxxx-big.bin"
		local answer
		answer=$(curl -s -H "Cookie: $cookie" -H 'Content-Type: application/json' -d "{\"key\":\"$key\",\"fileSize\":$((1024 * 1024 * 1024)),\"partCount\":11,\"projectId\":\"riverside\"}" \
			"$base/api/files/presigned-multipart-url")
		local parts=()
		mapfile -t addresses < <(grep -o '"presignedUrl":"[^"]*"' <<<"$answer" | cut -d'"' -f4)
		local number=0
		for address in "${addresses[@]}"; do
			number=$((number + 1))
			local file="$work/part"
			[ "$number" -eq 11 ] && file="$work/last-part"
			local etag
			etag=$(curl -s -T "$file" -D - -o /dev/null "$address" | sed -n 's/^ETag: "\([^"]*\)".*/\1/Ip')
			parts+=("{\"partNumber\":$number,\"etag\":\"$etag\"}")
		done
		local upload_id
		upload_id=$(grep -o '"uploadId":"[^"]*"' <<<"$answer" | cut -d'"' -f4)
		curl -s -H "Cookie: $cookie" -H 'Content-Type: application/json' \
			-d "{\"uploadId\":\"$upload_id\",\"key\":\"$key\",\"parts\":[$(IFS=,; echo "${parts[*]}")]}" \
			"$base/api/files/complete-multipart-upload" >>"$work/uploads.log"
		echo >>"$work/uploads.log"
		# Make room for the next round.
		curl -s -X DELETE -H "Cookie: $cookie" "$base/api/files/storage?key=$key" >/dev/null
	done
}
: >"$work/uploads.log"
upload &
helpers+=($!)

# A client that sends its request head a byte a second and reconnects whenever it is cut off.
python3 - "$port" >"$work/slow.log" <<'EOF' &
import socket, sys, time
port = int(sys.argv[1])
while True:
    started = time.time()
    connection = socket.create_connection(("127.0.0.1", port))
    connection.sendall(f"GET /api/layout HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nX-Slow: ".encode())
    try:
        while True:
            connection.sendall(b"x")
            time.sleep(1)
    except OSError:
        print(f"cut off after {time.time() - started:.1f} s", flush=True)
    connection.close()
EOF
helpers+=($!)

suite loaded
echo
echo "uploads completed during the loaded runs: $(grep -c '"success":true' "$work/uploads.log" || true)"
echo "slow-header connections cut off: $(wc -l <"$work/slow.log"), e.g. $(head -1 "$work/slow.log")"
