#!/usr/bin/env bash
# Compares a request to the engine's local API (token check, routing, JSON answer) with the same trivial
# route on a bare HTTP server: each server pinned to one core, loaded by wrk from two other cores with
# keep-alive, in alternating rounds. Prints requests per second and the cost ratio (bare requests/s over local API requests/s;
# goal: at most 1.3). Not run by CI.
#   harlune_engine/bench/run_local_api_bench.sh [seconds]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
seconds="${1:-10}"
server_core="${SERVER_CORE:-2}"
client_cores="${CLIENT_CORES:-4,5}"
connections="${CONNECTIONS:-50}"
rounds="${ROUNDS:-3}"

cmake --build "$build" --target local_api_bench_server >/dev/null
program="$build/harlune_engine/local_api_bench_server"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

start() { # mode -> "port engine-token device-token" in $work/<mode>
  QT_LOGGING_RULES="*.info=false" taskset -c "$server_core" "$program" "$1" >"$work/$1" &
  pids+=($!)
  for _ in $(seq 100); do [[ -s "$work/$1" ]] && return; sleep 0.1; done
  echo "the $1 server did not start" >&2
  exit 1
}
start bare
start api
read -r bare_port _ _ <"$work/bare"
read -r api_port engine_token device_token <"$work/api"

rps() { # url [wrk options...]
  local url="$1"
  shift
  taskset -c "$client_cores" wrk -t2 -c"$connections" -d1s "$@" "$url" >/dev/null
  taskset -c "$client_cores" wrk -t2 -c"$connections" -d"${seconds}s" "$@" "$url" | awk '/Requests\/sec/ {print $2}'
}

curl -fs "http://127.0.0.1:$bare_port/api/status" >/dev/null
curl -fs -H "Authorization: Bearer $engine_token" "http://127.0.0.1:$api_port/api/status" >/dev/null
curl -fs -H "Authorization: Bearer $device_token" "http://127.0.0.1:$api_port/api/status" >/dev/null

# Rounds alternate between the servers and each keeps its best, so load from elsewhere on the machine
# weighs on all three alike.
best() { awk -v a="$1" -v b="$2" 'BEGIN { print (a > b ? a : b) }'; }
bare=0 engine=0 device=0
for _ in $(seq "$rounds"); do
  bare="$(best "$bare" "$(rps "http://127.0.0.1:$bare_port/api/status")")"
  engine="$(best "$engine" "$(rps "http://127.0.0.1:$api_port/api/status" -H "Authorization: Bearer $engine_token")")"
  device="$(best "$device" "$(rps "http://127.0.0.1:$api_port/api/status" -H "Authorization: Bearer $device_token")")"
done

printf 'server on core %s, wrk -t2 -c%s -d%ss on cores %s, best of %s rounds\n' "$server_core" "$connections" \
  "$seconds" "$client_cores" "$rounds"
printf '%-34s %12s %8s\n' "" "requests/s" "cost"
printf '%-34s %12s %8s\n' "bare HTTP server" "$bare" "1.00x"
awk -v b="$bare" -v r="$engine" 'BEGIN { printf "%-34s %12s %7.2fx (goal <= 1.3)\n", "local API, engine token", r, b / r }'
awk -v b="$bare" -v r="$device" 'BEGIN { printf "%-34s %12s %7.2fx (goal <= 1.3)\n", "local API, device token", r, b / r }'
