#!/usr/bin/env bash
# Compares this HTTP server with nginx serving the same small response: each pinned to one core, loaded
# by wrk from two other cores, one after the other in one run. Prints requests per second, p99 latency and
# the ratios. Not run by CI.
#   platform/http/bench/run_bench.sh [seconds] [connections]
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
seconds="${1:-10}"
connections="${2:-50}"
server_core="${SERVER_CORE:-2}"
client_cores="${CLIENT_CORES:-4,5}"

cmake --build "$build" --target http_bench_server >/dev/null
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
events { worker_connections 1024; }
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

taskset -c "$server_core" "$build/platform/http_bench_server" >"$work/port" &
pids+=($!)
for _ in $(seq 50); do [[ -s "$work/port" ]] && break; sleep 0.1; done
ours_port="$(cat "$work/port")"
for _ in $(seq 50); do curl -fs "http://127.0.0.1:$nginx_port/hello" >/dev/null && break; sleep 0.1; done
curl -fs "http://127.0.0.1:$ours_port/hello" >/dev/null

load() {
  # Warm up briefly, then measure.
  taskset -c "$client_cores" wrk -t2 -c"$connections" -d2s "$1" >/dev/null
  taskset -c "$client_cores" wrk -t2 -c"$connections" -d"${seconds}s" --latency "$1"
}
to_ms() {
  awk '{ v=$1; if (v ~ /us$/) { sub(/us$/,"",v); v/=1000 } else if (v ~ /ms$/) { sub(/ms$/,"",v) } else if (v ~ /s$/) { sub(/s$/,"",v); v*=1000 } printf "%.3f", v }'
}
nginx_out="$(load "http://127.0.0.1:$nginx_port/hello")"
ours_out="$(load "http://127.0.0.1:$ours_port/hello")"
nginx_rps="$(awk '/Requests\/sec/ {print $2}' <<<"$nginx_out")"
ours_rps="$(awk '/Requests\/sec/ {print $2}' <<<"$ours_out")"
nginx_p99="$(awk '$1=="99%" {print $2}' <<<"$nginx_out" | to_ms)"
ours_p99="$(awk '$1=="99%" {print $2}' <<<"$ours_out" | to_ms)"
errors="$(grep -E 'Non-2xx|Socket errors' <<<"$ours_out" || true)"

printf 'wrk -t2 -c%s -d%ss, server on core %s, wrk on cores %s\n' "$connections" "$seconds" "$server_core" "$client_cores"
printf '%-12s %12s %10s\n' "" "requests/s" "p99 ms"
printf '%-12s %12s %10s\n' nginx "$nginx_rps" "$nginx_p99"
printf '%-12s %12s %10s\n' platform "$ours_rps" "$ours_p99"
[[ -n "$errors" ]] && printf 'platform errors: %s\n' "$errors"
awk -v a="$ours_rps" -v b="$nginx_rps" -v c="$ours_p99" -v d="$nginx_p99" \
  'BEGIN { printf "ratio: %.2fx nginx requests/s (goal >= 0.4), p99 %.2fx nginx (goal <= 3)\n", a/b, c/d }'
