#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application. The application keeps its data (the engine's
# database and files) in its XDG data folder: ~/.local/share/Brenvik Business/ unless $XDG_DATA_HOME moves it.
#
#   scripts/run.sh [--cloud-standin] [application arguments...]
#
# --cloud-standin also starts the local stand-in of the cloud service (tools/standins/cloud/), seeded with
# its fixtures and hosting a real engine behind each business's link, on a free loopback port, and points
# the application at it through BRENVIK_DEV_API_BASE.
# The stand-in's control prefix is on ("/_standin/...": login links, the outbox of the codes and links it
# would send, clock, faults); it stops with the application.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
cloud_standin=0
if [[ "${1:-}" == "--cloud-standin" ]]; then
  cloud_standin=1
  shift
fi
"$root/scripts/deps.sh"
"$root/scripts/build.sh" >/dev/null
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
fi
app="$build/brenvik_business/brenvik_business"
if [[ "$cloud_standin" == 0 ]]; then
  exec "$app" "$@"
fi

standin="$build/tools/standins/cloud/brenvik-cloud-standin"
seed="${CLOUD_STANDIN_SEED:-$root/tools/standins/cloud/fixtures/cloud.json}"
data="$(mktemp -d "${TMPDIR:-/tmp}/brenvik-cloud-standin.XXXXXX")"
log="$data/standin.log"
# Without an engine behind the link a business would never open.
"$standin" --port 0 --data "$data" --seed "$seed" --control --engine-data "$data/engine" >"$log" 2>&1 &
standin_pid=$!
stop_standin() {
  kill -TERM "$standin_pid" 2>/dev/null || true
  wait "$standin_pid" 2>/dev/null || true
  rm -rf "$data"
}
trap stop_standin EXIT
trap 'exit 130' INT TERM

port=""
# The engine comes up before the stand-in listens, which may take a while on a cold start.
for _ in $(seq 1 600); do
  port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$log" | head -n 1)"
  [[ -n "$port" ]] && break
  if ! kill -0 "$standin_pid" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if [[ -z "$port" ]]; then
  echo "The cloud stand-in did not start:" >&2
  cat "$log" >&2
  exit 1
fi
export BRENVIK_DEV_API_BASE="http://127.0.0.1:$port"
echo "Cloud stand-in on $BRENVIK_DEV_API_BASE (seeded from $seed; its log: $log)"
# The stand-in sends no e-mail or text message: the codes and links it would send wait in its outbox.
echo "Codes and links it sends: curl -s $BRENVIK_DEV_API_BASE/_standin/outbox"
"$app" "$@"
