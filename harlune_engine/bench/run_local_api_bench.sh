#!/usr/bin/env bash
# Compares a request to the engine's local API (token check, routing, JSON answer) with the same trivial
# route on a bare HTTP server: each server pinned to one core, loaded by wrk from two other cores with
# keep-alive, in alternating rounds. Prints requests per second and the cost ratio (bare requests/s over local API requests/s;
# goal: at most 1.3), and the server's own CPU time per request, which other load on a shared machine
# disturbs far less than throughput. Not run by CI.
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

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; } # the process's user and system CPU time
tick_hz="$(getconf CLK_TCK)"
measure() { # pid url [wrk options...] -> "requests/s CPU-microseconds/request"
  local pid="$1" url="$2"
  shift 2
  taskset -c "$client_cores" wrk -t2 -c"$connections" -d1s "$@" "$url" >/dev/null
  local before after
  before="$(ticks "$pid")"
  taskset -c "$client_cores" wrk -t2 -c"$connections" -d"${seconds}s" "$@" "$url" >"$work/wrk"
  after="$(ticks "$pid")"
  awk -v cpu="$((after - before))" -v hz="$tick_hz" '/requests in/ { n = $1 } /Requests\/sec/ { r = $2 }
    END { printf "%s %.2f\n", r, cpu / hz * 1e6 / n }' "$work/wrk"
}

curl -fs "http://127.0.0.1:$bare_port/api/status" >/dev/null
curl -fs -H "Authorization: Bearer $engine_token" "http://127.0.0.1:$api_port/api/status" >/dev/null
curl -fs -H "Authorization: Bearer $device_token" "http://127.0.0.1:$api_port/api/status" >/dev/null

# Rounds alternate between the servers and each keeps its best, so load from elsewhere on the machine
# weighs on all three alike.
best() { # "requests/s CPU" pairs -> the highest requests/s and the lowest CPU
  awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " ")
    printf "%s %s\n", (x[1] > y[1] ? x[1] : y[1]), (x[2] < y[2] ? x[2] : y[2]) }'
}
bare_pid="${pids[0]}" api_pid="${pids[1]}"
bare="0 1e9" engine="0 1e9" device="0 1e9"
for _ in $(seq "$rounds"); do
  bare="$(best "$bare" "$(measure "$bare_pid" "http://127.0.0.1:$bare_port/api/status")")"
  engine="$(best "$engine" "$(measure "$api_pid" "http://127.0.0.1:$api_port/api/status" \
    -H "Authorization: Bearer $engine_token")")"
  device="$(best "$device" "$(measure "$api_pid" "http://127.0.0.1:$api_port/api/status" \
    -H "Authorization: Bearer $device_token")")"
done

printf 'server on core %s, wrk -t2 -c%s -d%ss on cores %s, best of %s rounds\n' "$server_core" "$connections" \
  "$seconds" "$client_cores" "$rounds"
line() { # label, "requests/s CPU" of the bare server and of this one, a note
  awk -v label="$1" -v b="$2" -v r="$3" -v note="${4:-}" 'BEGIN { split(b, x, " "); split(r, y, " ")
    printf "%-26s %12s %7.2fx %10s %7.2fx%s\n", label, y[1], x[1] / y[1], y[2], y[2] / x[2], (note == "" ? "" : " " note) }'
}
printf '%-26s %12s %8s %10s %8s\n' "" "requests/s" "cost" "CPU us/req" "cost"
line "bare HTTP server" "$bare" "$bare"
line "local API, engine token" "$bare" "$engine" "(goal <= 1.3)"
line "local API, device token" "$bare" "$device" "(goal <= 1.3)"
