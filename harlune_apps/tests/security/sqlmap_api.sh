#!/usr/bin/env bash
# Runs Debian's sqlmap against every JSON API route of a fixture restaurant that takes input (query
# values, path ids, JSON bodies), as each caller that can reach the route: a visitor, a signed-in
# customer and the manager (PIN). Fails on any injection point sqlmap confirms, on a sqlmap run that
# does not finish cleanly or in time, and on any answer of status 500 the server logged.
#
# Exits 77 (skipped) when sqlmap is not installed, unless CI is set: there it is a failure.
#
# Settings (environment):
#   HL_APP_FIXTURE_SERVER  the fixture server program (required)
#   SQLMAP_LEVEL, SQLMAP_RISK, SQLMAP_TECH  default 2, 1, BEUS; time-based (T) is added on search routes
#   SQLMAP_RUN_SECONDS     the most one sqlmap run may take (default 150; the sign-ins, whose refusals
#                          wait on purpose, SQLMAP_SLOW_SECONDS, default 300)
#   SQLMAP_PROCESSES       sqlmap runs at once (default 6); SQLMAP_THREADS requests at once in each (4)
#   SQLMAP_ONLY            a pattern: run only the jobs whose name matches it
#   SQLMAP_KEEP            keep the work folder and say where it is
set -u

level=${SQLMAP_LEVEL:-2}
risk=${SQLMAP_RISK:-1}
tech=${SQLMAP_TECH:-BEUS}
run_seconds=${SQLMAP_RUN_SECONDS:-150}
slow_seconds=${SQLMAP_SLOW_SECONDS:-300}
processes=${SQLMAP_PROCESSES:-6}
threads=${SQLMAP_THREADS:-4}
only=${SQLMAP_ONLY:-}
here=$(cd "$(dirname "$0")" && pwd)
pin=4321
secret=fixture-table-secret-for-the-injection-scan-0123

if ! command -v sqlmap >/dev/null 2>&1; then
    if [ -n "${CI:-}" ]; then
        echo "sqlmap is not installed (scripts/deps.sh installs it)" >&2
        exit 1
    fi
    echo "sqlmap is not installed: the injection scan is skipped"
    exit 77
fi
for tool in curl python3 openssl; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing (scripts/deps.sh installs it)" >&2
        exit 1
    fi
done
server_program=${HL_APP_FIXTURE_SERVER:-}
if [ -z "$server_program" ] || [ ! -x "$server_program" ]; then
    echo "HL_APP_FIXTURE_SERVER must name the fixture server program" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/sqlmap_api.XXXXXX")
server_pid=
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    # sqlmap runs still going when the script is stopped: their time-out wrappers pass the signal on.
    local run
    for run in "$work"/runs/*/pid; do
        [ -f "$run" ] && [ ! -f "$(dirname "$run")/rc" ] && kill "$(cat "$run")" 2>/dev/null
    done
    if [ -n "${SQLMAP_KEEP:-}" ]; then
        echo "work folder kept: $work"
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'exit 2' INT TERM

started=$(date +%s)
mkdir -p "$work/data" "$work/runs" "$work/tmp"
"$server_program" --data "$work/data" --layout "$here/fixtures/restaurant_layout.json" \
    --records "$here/fixtures/restaurant_records.json" --pin "$pin" --table-secret "$secret" \
    --raise-limits >"$work/ready" 2>"$work/server.log" &
server_pid=$!
port=
for _ in $(seq 1 200); do
    port=$(sed -n 's/.*"port":\([0-9]*\).*/\1/p' "$work/ready" 2>/dev/null)
    [ -n "$port" ] && break
    if ! kill -0 "$server_pid" 2>/dev/null; then
        echo "the fixture server did not start:" >&2
        cat "$work/server.log" >&2
        exit 1
    fi
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "the fixture server did not say its port" >&2
    exit 1
fi
base="http://127.0.0.1:$port/api"

# ---- what the callers need: accounts, ids and a table key

json_field() { # json_field EXPRESSION: reads JSON on stdin, prints the Python expression over `j`.
    python3 -c "import json,sys; j=json.load(sys.stdin); print($1)"
}
as_manager() { # as_manager METHOD PATH [BODY]
    curl -sS -X "$1" -H "x-key: $pin" -H 'content-type: application/json' ${3:+--data "$3"} "$base/$2"
}
ids_of() { # ids_of TABLE: the record ids, in the order stored
    as_manager GET "t/$1" | json_field "' '.join(str(r['id']) for r in j)"
}
# Signs a customer up; prints "<cookie value> <customer id>".
sign_up() {
    local headers body
    headers=$(mktemp "$work/tmp/h.XXXXXX")
    body=$(curl -sS -D "$headers" -X POST -H 'x-visitor: 1' -H 'content-type: application/json' \
        --data "{\"email\":\"$1@example.com\",\"name\":\"Cus $1\",\"password\":\"harbour-pass-$1\",\"phone\":\"07700 900$2\"}" \
        "$base/_customer/signup")
    local cookie id
    cookie=$(sed -n 's/^[Ss]et-[Cc]ookie: hl_cust=\([^;]*\).*/\1/p' "$headers" | head -n 1)
    id=$(printf '%s' "$body" | json_field "j['me']['id']" 2>/dev/null)
    if [ -z "$cookie" ] || [ -z "$id" ]; then
        echo "signing customer $1 up failed: $body" >&2
        exit 1
    fi
    echo "$cookie $id"
}

read -r DISH TEA <<<"$(ids_of menu)"
read -r TABLE5 TABLE6 <<<"$(ids_of tables)"
read -r ORDER ORDER2 <<<"$(ids_of orders)"
read -r BOOKING <<<"$(ids_of bookings)"
read -r MESSAGE <<<"$(ids_of messages)"
if [ -z "${DISH:-}" ] || [ -z "${ORDER2:-}" ] || [ -z "${BOOKING:-}" ] || [ -z "${MESSAGE:-}" ]; then
    echo "the fixture records could not be read back" >&2
    cat "$work/server.log" >&2
    exit 1
fi
KEY5=$(printf 'table|5' | openssl dgst -sha256 -hmac "$secret" -binary | base64 | tr '+/' '-_' | tr -d '=\n' |
    cut -c1-22)
read -r C1 C1ID <<<"$(sign_up ann 101)"
read -r C2 C2ID <<<"$(sign_up bea 102)"
read -r C3 C3ID <<<"$(sign_up cal 103)"
read -r _ C4ID <<<"$(sign_up dot 104)"
read -r _ C5ID <<<"$(sign_up eve 105)"
curl -sS -X POST -H 'x-visitor: 1' -H 'content-type: application/json' --cookie "hl_cust=$C1" \
    --data '{"label":"Home","address":"2 Quay Street, Truro","postcode":"TR1 2AB","note":"Blue door"}' \
    "$base/_customer/addresses" >/dev/null
ADDR=$(curl -sS -H 'x-visitor: 1' --cookie "hl_cust=$C1" "$base/_customer/addresses" |
    json_field "j['addresses'][0]['id']" 2>/dev/null)
# A customer order to track, placed the way the website places it.
curl -sS -X POST -H 'x-visitor: 1' -H 'content-type: application/json' --cookie "hl_cust=$C1" \
    --data "{\"name\":\"Cus ann\",\"phone\":\"07700 900101\",\"items\":[{\"id\":$DISH,\"qty\":1}],\"type\":\"Collection\",\"_pay\":\"later\"}" \
    "$base/t/orders" >/dev/null
as_manager POST _staff '{"email":"kit@example.com","name":"Kit","role":"kitchen","password":"kitchen-pass-1"}' \
    >/dev/null
STAFF=$(as_manager GET _staff | json_field "[p['id'] for p in j['people'] if p['email']=='kit@example.com'][0]" \
    2>/dev/null)
OFFER=$(as_manager POST _offers/manage '{"title":"Spring","code":"SPRING","kind":"percent","value":10}' |
    json_field "j['offer']['id']" 2>/dev/null)
for name in ADDR STAFF OFFER; do
    if [ -z "${!name}" ] || [ "${!name}" = None ]; then
        echo "setting up the fixture failed: no $name" >&2
        cat "$work/server.log" >&2
        exit 1
    fi
done

# ---- the routes
# phase|callers|method|path (query values and ids marked *)|JSON body|kind
# Phase 0 is the sign-ins, whose refusals wait on purpose: one run per parameter ("slow:" names them),
# all started at once beside the others. Phase 1 runs several at once, the long website orders first and
# one run per parameter ("split:"); phase 2 changes what others read
# (deletions, settings); phase 3 is the site layout itself, alone and last. Kind "search" adds
# time-based tests. Callers: v visitor, c customer (c2, c3: accounts of their own, as these routes end
# sessions or close the account), m manager.
routes=$(cat <<EOF
1|v,c|POST|t/orders|{"name":"Ann Lee","phone":"07700 900123","email":"ann@example.com","items":[{"id":$DISH,"qty":1}],"type":"Dine in","notes":"No peas","_table":"5","_table_key":"$KEY5","_code":"SPRING","_pay":"later"}|split:name,phone,email,id,qty,type,notes,_table,_table_key,_code,_pay
1|v,c|POST|t/orders|{"name":"Ann Lee","phone":"07700 900123","items":[{"id":$TEA,"qty":2}],"type":"Delivery","address":"1 Quay Street","postcode":"TR1 2AB","_pay":"later","_save_address":false}|split:name,phone,id,qty,type,address,postcode,_pay,_save_address
1|v|GET|_screen/board|||screen
1|m|POST|_accept|{"table":"orders","id":$ORDER,"accepted":true,"reason":"Busy kitchen","waiting":20}|
1|m|POST|_availability|{"id":$DISH,"until":"2027-01-10","kind":"dish"}|
1|m|POST|_deliveries/assign|{"order":$ORDER,"driver":"Kit"}|
1|m|POST|_deliveries/reorder|{"orders":[$ORDER,$ORDER2]}|
1|m|POST|_deliveries/optimise|{"orders":[$ORDER]}|
1|m|POST|_deliveries/locate|{"order":$ORDER,"lat":50.26,"lng":-5.05}|
1|m|POST|_deliveries/share|{"on":true}|
1|m|POST|_deliveries/take|{"on":true}|
1|m|GET|_receipts/photo?order=$ORDER*&n=0*||
1|m|POST|_receipts/read|{"photos":["iVBORw0KGgo="]}|
1|m|POST|_receipts/save|{"draft":{"name":"Ann Lee","total":"14.50","source":"deliveroo"},"photos":[]}|
0|v|POST|_staff_login|{"email":"kit@example.com","password":"kitchen-pass-1"}|slow:email,password
1|m|POST|_staff|{"email":"lyn@example.com","name":"Lyn","role":"counter","password":"counter-pass-1","sections":["counter"]}|
1|m|PUT|_staff/$STAFF*|{"name":"Kit Cole","role":"kitchen","active":true,"sections":["kitchen"]}|
1|v|POST|_customer/signup|{"email":"new@example.com","name":"New One","password":"harbour-pass-9","phone":"07700 900999","marketing":false}|
0|v|POST|_customer/login|{"email":"ann@example.com","password":"wrong-pass-1"}|slow:email,password
1|c|PUT|_customer|{"name":"Ann Lee","phone":"07700 900101"}|
1|c|POST|_customer/addresses|{"label":"Work","address":"3 Lemon Street, Truro","postcode":"TR1 3AA","note":"Reception"}|
1|c|PUT|_customer/addresses/$ADDR*|{"label":"Home","address":"2 Quay Street, Truro","postcode":"TR1 2AB","note":"Blue door","main":true}|
1|c|GET|_customer/orders?page=0*||
1|c|GET|_customer/orders/$ORDER*/track||
1|v|GET|_customer/sso/start?r=/menu*||
1|v|GET|_customer/sso?c=abcdef*&r=/menu*||
1|m|GET|_offers/points/$C1ID*||
1|m|POST|_offers/points/$C1ID*|{"points":10,"note":"Welcome"}|
1|v,c|POST|_offers/quote|{"order":{"items":[{"id":$DISH,"qty":2}],"type":"Collection"},"code":"SPRING","points":false,"pay":"later","card":false}|
1|m|POST|_offers/manage|{"title":"Summer","code":"SUMMER","kind":"percent","value":15,"min_spend_pence":1000,"on":true}|
1|m|POST|_print/test|{"printer":"kitchen"}|
1|m|POST|_print/order|{"id":$ORDER,"printer":"kitchen","table":"orders"}|
1|m|GET|_print/ticket?id=$ORDER*&style=full*&table=orders*&paper=80*||
1|m|POST|_insights/refresh|{"week_start":"2026-12-14"}|
1|m|POST|_marketing/write|{"kind":"instagram","about":"Fish pie week"}|
0|v|POST|_login|{"pin":"1234"}|slow:pin
1|v,m|POST|_upload?subject=food*&about=Fish%20pie*||
1|m|POST|_improve|{"url":"/files/photo.jpg","subject":"food"}|
1|m|POST|_import/menu|{"photos":["iVBORw0KGgo="],"rows":[{"name":"Crab","price":9}]}|
1|m|POST|_menu/read|{"photos":["iVBORw0KGgo="]}|
1|m|POST|_menu/save|{"replace":false,"dishes":[{"name":"Crab salad","price":9.5,"category":"Mains"}]}|
1|m|GET|_dish-options?id=$DISH*||
1|m|PUT|_dish-options|{"id":$DISH,"groups":[{"name":"Side","options":[{"name":"Chips","price":2}]}]}|
1|m|GET|_qrstudio?origin=http://bistro.example*||
1|m|GET|_tableqr?origin=http://bistro.example*||
1|m|POST|_reports/ask|{"question":"What sold best last week?"}|
1|v,m|GET|_places/bookings?date=2027-01-10*||
1|v,m|GET|_stay/bookings?from=2027-01-10*&to=2027-01-12*||
1|m|GET|_occupancy/bookings?date=2027-01-10*||
1|v,m|GET|_plan/bookings?date=2027-01-10*||
1|v,c|POST|_pay|{"table":"orders","id":$ORDER,"k":"abcdef","later":true}|
1|v,c,m|GET|t/menu?q=fish*||search
1|m|GET|t/orders?q=Ann*||search
1|m|GET|t/bookings?q=Cy*||search
1|v|GET|t/menu/$DISH*||
1|m|GET|t/orders/$ORDER*||
1|v,m|POST|t/bookings|{"name":"Cy Moor","phone":"07700 900789","day":"2027-01-11","time":"19:30","guests":4}|
1|v|POST|t/messages|{"name":"Dee","message":"Is there parking?"}|
1|m|PUT|t/orders/$ORDER*|{"status":"Preparing","payment":"Paid","notes":"Extra lemon"}|
1|m|PUT|t/details|{"about":"A small bistro on the harbour, open all year."}|
2|m|DELETE|t/messages/$MESSAGE*||
2|m|DELETE|_staff/$STAFF*||
2|m|DELETE|_offers/manage/$OFFER*||
2|m|DELETE|_reports/mine/1*||
2|m|POST|_customers/$C4ID*/password|{"password":"new-harbour-pass-4"}|
2|m|DELETE|_customers/$C5ID*||
2|c|DELETE|_customer/addresses/$ADDR*||
2|c2|POST|_customer/logout|{"everywhere":true}|
2|c3|DELETE|_customer|{"password":"not-the-password-1"}|
2|m|PUT|_offers/loyalty|{"on":true,"earn_per_pound":1,"reward_points":100,"reward_pence":500,"expiry_months":12}|
2|m|PUT|_print/settings|{"printers":[{"id":"kitchen","name":"Kitchen","link":"network","address":"192.168.1.50"}],"print_orders":"yes"}|
2|m|POST|_update|{"notes":["New menu"]}|
3|m|PUT|_site|{"name":"Harbour Bistro","site":{"extras":"accounts","table_qr":"yes","currency":"GBP","delivery_fee":"2.50","phone":"020 7946 0000","tagline":"Fish by the harbour"}}|
EOF
)

# ---- one sqlmap run per route and caller

# run_job NAME CALLER METHOD PATH BODY SEARCH: one sqlmap run; its output in runs/NAME.
run_job() {
    local name=$1 caller=$2 method=$3 path=$4 body=$5 kind=$6
    local out="$work/runs/$name"
    mkdir -p "$out"
    local bound=$run_seconds args_param
    if [[ $kind == slow:* || $kind == split:* ]]; then
        [[ $kind == slow:* ]] && bound=$slow_seconds
        args_param=(-p "${kind#*:}")
    else
        args_param=()
    fi
    local args=("${args_param[@]}" --batch --disable-coloring --output-dir="$out/session" --tmp-dir="$work/tmp" -t "$out/traffic"
        --level="$level" --risk="$risk" --threads="$threads" --timeout=20 --retries=1 --skip-waf
        --drop-set-cookie --ignore-code=401,404 -u "$base/$path" --method="$method")
    local techniques=$tech
    if [ "$kind" = search ] && [[ $techniques != *T* ]]; then
        techniques="${techniques}T"
    fi
    args+=(--technique="$techniques")
    case $caller in
    m) args+=(-H "x-key: $pin") ;;
    v) args+=(-H "x-visitor: 1") ;;
    c) args+=(-H "x-visitor: 1" --cookie="hl_cust=$C1") ;;
    c2) args+=(-H "x-visitor: 1" --cookie="hl_cust=$C2") ;;
    c3) args+=(-H "x-visitor: 1" --cookie="hl_cust=$C3") ;;
    esac
    # The screen board takes its code in a header of its own.
    if [ "$kind" = screen ]; then
        args+=(-H "x-screen-code: 123456*")
    fi
    if [ -n "$body" ]; then
        args+=(--data="$body" -H "content-type: application/json")
    elif [ "$method" = POST ]; then
        args+=(--data="" )
    fi
    local begun runner
    begun=$(date +%s)
    TERM=dumb timeout --kill-after=10 "$bound" sqlmap "${args[@]}" >"$out/stdout" 2>&1 &
    runner=$!
    echo "$runner" >"$out/pid"
    wait "$runner"
    echo "$? $(($(date +%s) - begun))" >"$out/rc"
}

jobs_of_phase() { # prints "name|caller|method|path|body|kind" for the phase's jobs
    local n=0
    while IFS='|' read -r phase callers method path body kind; do
        [ -z "$phase" ] && continue
        n=$((n + 1))
        [ "$phase" = "$1" ] || continue
        local caller each kinds=${kind:--}
        if [[ $kind == slow:* || $kind == split:* ]]; then
            kinds=$(echo "${kind#*:}" | tr ',' '\n' | sed "s/^/${kind%%:*}:/")
        fi
        for caller in ${callers//,/ }; do
            for each in $kinds; do
                local name
                name=$(printf '%02d-%s-%s-%s-%s' "$n" "$caller" "$method" "$path" "${each#*:}" |
                    tr -c 'A-Za-z0-9_.-' '_' | cut -c1-90)
                if [ -n "$only" ] && ! [[ $name =~ $only ]]; then
                    continue
                fi
                [ "$each" = - ] && each=
                printf '%s|%s|%s|%s|%s|%s\n' "$name" "$caller" "$method" "$path" "$body" "$each"
            done
        done
    done <<<"$routes"
}

running_runs() { # how many of the runs started are still going
    local pid n=0
    for pid in "${run_pids[@]}"; do
        kill -0 "$pid" 2>/dev/null && n=$((n + 1))
    done
    echo "$n"
}
run_pids=()
slow_pids=()
while IFS='|' read -r name caller method path body kind; do
    [ -z "$name" ] && continue
    run_job "$name" "$caller" "$method" "$path" "$body" "$kind" &
    slow_pids+=($!)
done <<<"$(jobs_of_phase 0)"
for phase in 1 2 3; do
    width=$processes
    if [ "$phase" = 3 ]; then
        width=1
        [ "${#slow_pids[@]}" -gt 0 ] && wait "${slow_pids[@]}"
    fi
    while IFS='|' read -r name caller method path body kind; do
        [ -z "$name" ] && continue
        while [ "$(running_runs)" -ge "$width" ]; do
            wait -n "${run_pids[@]}" 2>/dev/null || sleep 0.2
        done
        run_job "$name" "$caller" "$method" "$path" "$body" "$kind" &
        run_pids+=($!)
    done <<<"$(jobs_of_phase $phase)"
    [ "${#run_pids[@]}" -gt 0 ] && wait "${run_pids[@]}"
done

# ---- verdict

failed=0
runs=0
parameters=0
requests=0
for out in "$work/runs"/*; do
    [ -d "$out" ] || continue
    name=$(basename "$out")
    runs=$((runs + 1))
    read -r rc seconds <"$out/rc"
    sent=$(grep -c '^HTTP request \[#' "$out/traffic" 2>/dev/null)
    requests=$((requests + ${sent:-0}))
    tested=$(grep -c -E "parameter '.*' (does not seem to be injectable|is vulnerable)" "$out/stdout")
    parameters=$((parameters + tested))
    if grep -q -E 'identified the following injection point|is vulnerable' "$out/stdout"; then
        echo "INJECTION: $name"
        sed -n '/identified the following injection point/,/^---$/p' "$out/stdout" | head -n 40
        failed=1
    elif [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
        echo "TIME-OUT: $name did not end within its ${seconds}s"
        failed=1
    elif ! grep -q 'all tested parameters do not appear to be injectable' "$out/stdout"; then
        echo "UNFINISHED: $name (sqlmap exit $rc):"
        grep -E '\[(CRITICAL|ERROR)\]' "$out/stdout" | head -n 5
        failed=1
    elif [ "$tested" -eq 0 ]; then
        echo "NOTHING TESTED: $name"
        failed=1
    fi
    echo "$name: ${seconds}s, $tested parameters, ${sent:-0} requests" >>"$work/figures"
done
# Every answer of status 500: the app server's own line ("app <name>: /<path> failed: ...") and the HTTP
# layer's lines for handlers that failed or answers it refused to send.
errors=$(grep -c -E '^app .*: /[^ ]* failed: |Handler for .* failed|Refusing to send a response|Upgrade check for' \
    "$work/server.log")
if [ "$errors" -gt 0 ]; then
    echo "SERVER ERRORS: $errors answers of status 500 were logged:"
    grep -E '^app .*: /[^ ]* failed: |Handler for .* failed|Refusing to send a response|Upgrade check for' \
        "$work/server.log" | sort | uniq -c | sort -rn | head -n 20
    failed=1
fi
if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "the fixture server died during the scan:"
    tail -n 20 "$work/server.log"
    failed=1
fi
echo "level $level, risk $risk, techniques $tech (T on search routes): $runs route-caller runs," \
    "$parameters parameters, $requests requests, $(($(date +%s) - started))s, 500s logged: $errors"
if [ -n "${SQLMAP_KEEP:-}" ]; then
    sort -t: -k2 -rn "$work/figures" | head -n 15
fi
exit "$failed"
