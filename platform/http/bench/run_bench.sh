#!/usr/bin/env bash
# Compares this HTTP server with nginx serving the same small response: each pinned to one core, loaded
# by wrk from two other cores, one after the other in one run, with keep-alive at two connection counts
# and with "Connection: close". The server allows all wrk connections from one address. Prints requests
# per second and p99 latency of each round and their medians, the ratios of the medians against the
# goals, then the server's memory before and after connection storms. Not run by CI.
#   [BUILD_DIR=build folder] [HTTP_BENCH_SERVER=built server] [ROUNDS=3] platform/http/bench/run_bench.sh [seconds]
# Without HTTP_BENCH_SERVER the server is built in BUILD_DIR (default: the repository's build/) first.
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
seconds="${1:-10}"
# Each comparison alternates nginx and this server this many times and compares the medians: one run
# alone moves by a tenth or more on a shared machine.
rounds="${ROUNDS:-3}"
server_core="${SERVER_CORE:-2}"
client_cores="${CLIENT_CORES:-4,5}"

server="${HTTP_BENCH_SERVER:-}"
if [[ -z "$server" ]]; then
  cmake --build "$build" --target http_bench_server >/dev/null
  server="$build/platform/http/http_bench_server"
fi
if [[ ! -x "$server" ]]; then
  echo "run_bench.sh: no http_bench_server at $server" >&2
  exit 2
fi
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# nginx with its own throw-away configuration, one worker, no logs.
nginx_port="$(free_port)"
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    keepalive_requests 100000;
    server {
        listen 127.0.0.1:$nginx_port;
        location = /hello { default_type "text/plain; charset=utf-8"; return 200 "hello world\n"; }
    }
}
CONF
taskset -c "$server_core" /usr/sbin/nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pids+=($!)

QT_LOGGING_RULES="platform.http.info=false" taskset -c "$server_core" \
  "$server" 0 2048 >"$work/port" &
ours_pid=$!
pids+=($ours_pid)
for _ in $(seq 50); do [[ -s "$work/port" ]] && break; sleep 0.1; done
ours_port="$(cat "$work/port")"
for _ in $(seq 50); do curl -fs "http://127.0.0.1:$nginx_port/hello" >/dev/null && break; sleep 0.1; done
curl -fs "http://127.0.0.1:$ours_port/hello" >/dev/null

rss_mb() { awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$ours_pid/status"; }
rss_start="$(rss_mb)"

load() { # url connections [wrk options...]
  local url="$1" connections="$2"
  shift 2
  # Warm up briefly, then measure.
  taskset -c "$client_cores" wrk -t2 -c"$connections" -d2s "$@" "$url" >/dev/null
  taskset -c "$client_cores" wrk -t2 -c"$connections" -d"${seconds}s" --latency "$@" "$url"
}
to_ms() {
  awk '{ v=$1; if (v ~ /us$/) { sub(/us$/,"",v); v/=1000 } else if (v ~ /ms$/) { sub(/ms$/,"",v) } else if (v ~ /s$/) { sub(/s$/,"",v); v*=1000 } printf "%.3f", v }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
run() { # name connections rps-goal p99-goal [wrk options...]
  local name="$1" connections="$2" goal="$3" p99_goal="$4"
  shift 4
  local round nginx_out ours_out errors nginx_rps=() ours_rps=() nginx_p99=() ours_p99=()
  printf '\n%s: wrk -t2 -c%s -d%ss %s, %s alternating rounds\n' "$name" "$connections" "$seconds" "$*" "$rounds"
  printf '%-12s %12s %10s %12s %10s\n' "" "nginx req/s" "p99 ms" "ours req/s" "p99 ms"
  for ((round = 1; round <= rounds; round++)); do
    nginx_out="$(load "http://127.0.0.1:$nginx_port/hello" "$connections" "$@")"
    ours_out="$(load "http://127.0.0.1:$ours_port/hello" "$connections" "$@")"
    nginx_rps+=("$(awk '/Requests\/sec/ {print $2}' <<<"$nginx_out")")
    ours_rps+=("$(awk '/Requests\/sec/ {print $2}' <<<"$ours_out")")
    nginx_p99+=("$(awk '$1=="99%" {print $2}' <<<"$nginx_out" | to_ms)")
    ours_p99+=("$(awk '$1=="99%" {print $2}' <<<"$ours_out" | to_ms)")
    errors="$(grep -E 'Non-2xx|Socket errors' <<<"$ours_out" || true)"
    printf '%-12s %12s %10s %12s %10s\n' "round $round" "${nginx_rps[-1]}" "${nginx_p99[-1]}" \
      "${ours_rps[-1]}" "${ours_p99[-1]}"
    [[ -n "$errors" ]] && printf 'platform errors: %s\n' "$errors"
  done
  local a b c d
  b="$(printf '%s\n' "${nginx_rps[@]}" | median)"
  d="$(printf '%s\n' "${nginx_p99[@]}" | median)"
  a="$(printf '%s\n' "${ours_rps[@]}" | median)"
  c="$(printf '%s\n' "${ours_p99[@]}" | median)"
  printf '%-12s %12s %10s %12s %10s\n' median "$b" "$d" "$a" "$c"
  awk -v a="$a" -v b="$b" -v c="$c" -v d="$d" -v g="$goal" -v h="$p99_goal" \
    'BEGIN { printf "ratio of medians: %.2fx nginx requests/s (goal >= %s), p99 %.2fx nginx (goal <= %s)\n", a/b, g, c/d, h }'
}

printf 'server on core %s, wrk on cores %s\n' "$server_core" "$client_cores"
run keep-alive 50 0.7 1.5
run keep-alive 256 0.6 2
run close 50 0.5 2 -H 'Connection: close'

# Connection storms beyond the server's connection cap, then a quiet moment: memory should come back.
for _ in 1 2 3; do
  taskset -c "$client_cores" wrk -t2 -c1000 -d3s -H 'Connection: close' \
    "http://127.0.0.1:$ours_port/hello" >/dev/null 2>&1 || true
done
rss_storm="$(rss_mb)"
# Refused connections linger up to 2 s and memory is given back after 1 s without closes: poll for 10 s.
waited=0
while ((waited < 20)) && awk -v a="$(rss_mb)" -v s="$rss_start" 'BEGIN { exit !(a - s > 30) }'; do
  sleep 0.5
  waited=$((waited + 1))
done
rss_after="$(rss_mb)"
printf '\nRSS: %s MB at start, %s MB right after 3 storms of 1000 connections, %s MB %s s later\n' \
  "$rss_start" "$rss_storm" "$rss_after" "$(awk -v w="$waited" 'BEGIN { print w / 2 }')"
awk -v a="$rss_after" -v s="$rss_start" \
  'BEGIN { printf "RSS after the storms: %+.1f MB from the start (goal: within 30 MB)\n", a - s }'
