# Sourced by the local-service benchmarks. start_local_service DIR [service options...] starts the
# service built in "$build_dir" on a free loopback port with the data folder DIR/data, waits until
# it answers and signs in as the demo host user; it sets port, base, service (the pid) and cookie.
start_local_service() {
	local work=$1
	shift
	port=$(scripts/free-port.sh)
	"$build_dir/local-service/quenby-local-service" --port "$port" --data "$work/data" "$@" >"$work/service.log" 2>&1 &
	service=$!
	base="http://127.0.0.1:$port"
	for _ in $(seq 100); do curl -s -o /dev/null "$base/api/layout" && break; sleep 0.1; done
	cookie=$(curl -s -D - -o /dev/null -H 'Content-Type: application/json' \
		-d '{"email":"ava@harbourline.test","password":"Quenby-Demo-2026!"}' "$base/api/auth/login" |
		sed -n 's/^Set-Cookie: \([^;]*\);.*/\1/Ip')
	[ -n "$cookie" ] || { echo "could not sign in" >&2; exit 1; }
}
