#!/usr/bin/env bash
# Load test of one app server against nginx serving the same bytes: a restaurant site with 150 and then
# 500 dishes, its home page "/", a visitor's "/api/_spec" and a visitor's read of the menu
# "/api/t/menu_items". Each server gets one core; wrk runs on others.
# The goal: at least half of nginx's requests per second and at most twice its 99th-percentile latency.
#
#   app_server_bench.sh [FIXTURE_SERVER]
#
# FIXTURE_SERVER (or $FIXTURE_SERVER) is the built harlune_app_fixture_server; without it the newest one
# under the repository's build folders is used. Tunables (environment):
#   DISH_COUNTS="150 500"  sizes of the menu
#   PATHS="/ /api/_spec /api/t/menu_items"  what is loaded
#   DURATION=10s THREADS=2 CONNECTIONS=32   wrk settings
#   APP_CPU=0 NGINX_CPU=1 WRK_CPUS=2-3      cores (taskset lists)
#   REPEAT=1                 runs of each pair; the table shows their medians (a busy machine is noisy)
#   GZIP=0|1                 1 sends "Accept-Encoding: gzip" and serves nginx the gzipped bytes the app sent
#   MIN_RPS_RATIO=0.5 MAX_P99_RATIO=2
# Needs wrk, nginx, taskset, curl and python3. Exits 0 once it has run, each row marked PASS or FAIL
# against the goals and a last line counting the rows that met them; 2 when it cannot run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
repo="$(cd "$here/../.." && pwd)"

DISH_COUNTS="${DISH_COUNTS:-150 500}"
PATHS="${PATHS:-/ /api/_spec /api/t/menu_items}"
DURATION="${DURATION:-10s}"
THREADS="${THREADS:-2}"
CONNECTIONS="${CONNECTIONS:-32}"
APP_CPU="${APP_CPU:-0}"
NGINX_CPU="${NGINX_CPU:-1}"
WRK_CPUS="${WRK_CPUS:-2-3}"
GZIP="${GZIP:-0}"
REPEAT="${REPEAT:-1}"
MIN_RPS_RATIO="${MIN_RPS_RATIO:-0.5}"
MAX_P99_RATIO="${MAX_P99_RATIO:-2}"

die() {
    echo "app_server_bench: $*" >&2
    exit 2
}

for tool in wrk nginx taskset curl python3; do
    command -v "$tool" >/dev/null || die "$tool is not installed"
done

server="${1:-${FIXTURE_SERVER:-}}"
if [[ -z "$server" ]]; then
    # shellcheck disable=SC2012 # build folder names are plain
    server="$(ls -t "$repo"/build*/tools/app_fixture_server/harlune_app_fixture_server 2>/dev/null | head -n 1 || true)"
fi
[[ -n "$server" && -x "$server" ]] || die "no harlune_app_fixture_server found; pass its path"

work="$(mktemp -d /tmp/app_server_bench.XXXXXX)"
# nginx's workers may run as another user: they must read the served files.
chmod 755 "$work"
app_pid=""
nginx_pid=""

stop_pid() {
    local pid="$1"
    [[ -n "$pid" ]] || return 0
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# shellcheck disable=SC2317 # called by the trap
cleanup() {
    stop_pid "$app_pid"
    app_pid=""
    stop_pid "$nginx_pid"
    nginx_pid=""
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}

# A restaurant: a menu the snapshot lists (the orders table's quantity links name it) and a home page.
cat >"$work/layout.json" <<'EOF'
{"name": "Rosa's Kitchen",
 "description": "Italian food, cooked fresh every day",
 "site": {"phone": "020 7946 0000", "cuisine": "italian", "address": "1 High Street, London"},
 "features": {"website": true},
 "tables": [
  {"id": "menu_items", "title": "Menu", "access": "see",
   "fields": [{"id": "name", "required": true}, {"id": "price", "type": "money"}, {"id": "category"},
              {"id": "description", "type": "longtext"}]},
  {"id": "orders", "title": "Orders", "access": "add",
   "fields": [{"id": "customer_name", "label": "Name"}, {"id": "phone", "type": "tel"},
              {"id": "items", "type": "links", "link": "menu_items", "qty": true},
              {"id": "status", "type": "choice", "options": ["New", "Ready", "Done"], "manager_only": true}]}
 ],
 "pages": [{"id": "home", "title": "Home",
            "blocks": [{"type": "menu", "table": "menu_items"}, {"type": "order", "table": "orders"}]}]}
EOF

# Request headers per path, the same for both servers.
headers_for() {
    local path="$1"
    local -n into="$2"
    into=()
    [[ "$path" == /api/* ]] && into+=(-H "x-visitor: 1")
    [[ "$GZIP" == "1" ]] && into+=(-H "Accept-Encoding: gzip")
    return 0
}

start_app() {
    local dishes="$1"
    local data="$work/data-$dishes"
    mkdir -p "$data"
    : >"$work/app.out"
    taskset -c "$APP_CPU" "$server" --data "$data" --layout "$work/layout.json" --dishes "$dishes" \
        --dish-table menu_items >"$work/app.out" 2>"$work/app.err" &
    app_pid=$!
    local i
    for ((i = 0; i < 300; i++)); do
        if grep -q '"port"' "$work/app.out" 2>/dev/null; then
            app_port="$(python3 -c 'import json, sys; print(json.loads(open(sys.argv[1]).readline())["port"])' \
                "$work/app.out")"
            return 0
        fi
        kill -0 "$app_pid" 2>/dev/null || die "the fixture server stopped: $(cat "$work/app.err")"
        sleep 0.1
    done
    die "the fixture server did not start in 30 s"
}

# Saves the app's answer for a path into the nginx root; prints its Content-Type.
capture() {
    local path="$1" file="$2"
    local -a hdr
    headers_for "$path" hdr
    local status
    status="$(curl -sS -o "$file" -D "$file.headers" -w '%{http_code}' "${hdr[@]}" "http://127.0.0.1:$app_port$path")"
    [[ "$status" == "200" ]] || die "the app answered $path with $status: $(head -c 300 "$file")"
    chmod 644 "$file"
    grep -i '^content-type:' "$file.headers" | head -n 1 | cut -d: -f2- | tr -d '\r' | sed 's/^ *//'
}

header_value() {
    grep -i "^$2:" "$1" | head -n 1 | cut -d: -f2- | tr -d '\r' | sed 's/^ *//' || true
}

# The file under the nginx root that holds a path's captured answer.
file_for() {
    if [[ "$1" == "/" ]]; then echo "/index.html"; else echo "$1"; fi
}

# nginx answers each path from its captured file with the app's own Content-Type and Content-Encoding.
start_nginx() {
    local root="$1"
    nginx_port="$(free_port)"
    mkdir -p "$work/nginx-temp"
    local locations="" path file type encoding
    for path in $PATHS; do
        file="$(file_for "$path")"
        type="$(header_value "$root$file.headers" content-type)"
        encoding="$(header_value "$root$file.headers" content-encoding)"
        locations+="
        location = $path {
            types { }
            default_type \"$type\";
            ${encoding:+add_header Content-Encoding $encoding;}
            try_files $file =404;
        }"
    done
    cat >"$work/nginx.conf" <<EOF
worker_processes 1;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log warn;
events { worker_connections 1024; }
http {
    access_log $work/nginx-access.log;
    client_body_temp_path $work/nginx-temp/body;
    proxy_temp_path $work/nginx-temp/proxy;
    fastcgi_temp_path $work/nginx-temp/fastcgi;
    uwsgi_temp_path $work/nginx-temp/uwsgi;
    scgi_temp_path $work/nginx-temp/scgi;
    sendfile on;
    tcp_nopush on;
    keepalive_requests 1000000;
    server {
        listen 127.0.0.1:$nginx_port;
        root $root;$locations
    }
}
EOF
    taskset -c "$NGINX_CPU" nginx -p "$work" -e "$work/nginx-error.log" -c "$work/nginx.conf" &
    nginx_pid=$!
    local i
    for ((i = 0; i < 100; i++)); do
        curl -s -o /dev/null "http://127.0.0.1:$nginx_port/" && return 0
        kill -0 "$nginx_pid" 2>/dev/null || die "nginx stopped: $(cat "$work/nginx-error.log" 2>/dev/null)"
        sleep 0.1
    done
    die "nginx did not start"
}

# Latency text of wrk ("812.00us", "3.21ms", "1.05s") in milliseconds.
to_ms() {
    python3 -c '
import re, sys
m = re.fullmatch(r"([0-9.]+)(us|ms|s|m)", sys.argv[1])
if not m:
    sys.exit("bad latency " + sys.argv[1])
scale = {"us": 0.001, "ms": 1.0, "s": 1000.0, "m": 60000.0}[m.group(2)]
print("%.3f" % (float(m.group(1)) * scale))' "$1"
}

# Runs wrk on a URL; sets rps and p99 (ms).
measure() {
    local url="$1" path="$2" name="$3"
    local -a hdr
    headers_for "$path" hdr
    # A short warm-up so both servers are measured with warm caches and connections.
    taskset -c "$WRK_CPUS" wrk -t"$THREADS" -c"$CONNECTIONS" -d1s "${hdr[@]}" "$url" >/dev/null
    local out="$work/wrk-$name.txt"
    taskset -c "$WRK_CPUS" wrk -t"$THREADS" -c"$CONNECTIONS" -d"$DURATION" --latency "${hdr[@]}" "$url" >"$out"
    if grep -q 'Non-2xx' "$out"; then
        cat "$out" >&2
        die "$name: non-2xx answers"
    fi
    rps="$(awk '/^Requests\/sec:/ { print $2 }' "$out")"
    local p99text
    p99text="$(awk '$1 == "99%" { print $2 }' "$out")"
    [[ -n "$rps" && -n "$p99text" ]] || die "$name: could not read wrk's output: $(cat "$out")"
    p99="$(to_ms "$p99text")"
}

results="$work/results.txt"
: >"$results"

for dishes in $DISH_COUNTS; do
    start_app "$dishes"
    root="$work/root-$dishes"
    mkdir -p "$root"
    chmod 755 "$root"
    sizes=""
    for path in $PATHS; do
        file="$root$(file_for "$path")"
        mkdir -p "$(dirname "$file")"
        chmod 755 "$(dirname "$file")"
        capture "$path" "$file" >/dev/null
        encoding="$(header_value "$file.headers" content-encoding)"
        sizes+=" \"$path\" $(stat -c %s "$file") bytes${encoding:+ ($encoding)};"
    done
    if [[ "$GZIP" != "1" && -f "$root/index.html" ]] && ! grep -q 'Dish 1\b' "$root/index.html"; then
        die "the home page does not list the dishes"
    fi
    echo "$dishes dishes:$sizes" >&2
    start_nginx "$root"

    for path in $PATHS; do
        tag="$dishes-$(echo -n "$path" | tr -c 'a-zA-Z0-9' '_')"
        # App and nginx take turns, so a change in the machine's load falls on both.
        for ((run = 1; run <= REPEAT; run++)); do
            measure "http://127.0.0.1:$app_port$path" "$path" "app-$tag-$run"
            app_rps="$rps" app_p99="$p99"
            measure "http://127.0.0.1:$nginx_port$path" "$path" "nginx-$tag-$run"
            echo "$dishes $path $app_rps $rps $app_p99 $p99" >>"$results"
        done
    done

    stop_pid "$app_pid"
    app_pid=""
    stop_pid "$nginx_pid"
    nginx_pid=""
done

python3 - "$results" "$MIN_RPS_RATIO" "$MAX_P99_RATIO" "$GZIP" <<'EOF'
import statistics
import sys

min_rps, max_p99 = float(sys.argv[2]), float(sys.argv[3])
runs = {}
for line in open(sys.argv[1]):
    if line.strip():
        dishes, path, *figures = line.split()
        runs.setdefault((dishes, path), []).append([float(f) for f in figures])
print("encoding: %s" % ("gzip" if sys.argv[4] == "1" else "identity"))
head = ("dishes", "path", "runs", "req/s app", "req/s nginx", "ratio", "p99 app ms", "p99 nginx ms", "ratio", "goal")
print("%-6s  %-18s  %4s  %10s  %11s  %6s  %10s  %12s  %6s  %s" % head)
missed = 0
for (dishes, path), figures in runs.items():
    app_rps, nginx_rps, app_p99, nginx_p99 = (statistics.median(column) for column in zip(*figures))
    rps_ratio = app_rps / nginx_rps
    p99_ratio = app_p99 / nginx_p99
    ok = rps_ratio >= min_rps and p99_ratio <= max_p99
    missed += 0 if ok else 1
    print("%-6s  %-18s  %4d  %10.0f  %11.0f  %6.3f  %10.2f  %12.2f  %6.2f  %s"
          % (dishes, path, len(figures), app_rps, nginx_rps, rps_ratio, app_p99, nginx_p99, p99_ratio,
             "PASS" if ok else "FAIL"))
print("goals met on %d of %d rows" % (len(runs) - missed, len(runs)))
EOF
