#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, then the npm test peers.
# Each package keeps its own list in scripts/deps/<package>.txt (one name a line, '#' comments),
# so adding a package's needs never touches another package's list.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

wanted=$(cat "$here"/deps/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for pkg in $wanted; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [[ "$status" == "installed" ]] || missing+=("$pkg")
done
if ((${#missing[@]} > 0)); then
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; else SUDO=; fi
  echo "deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# npm test peers: each folder with a package-lock.json listed here is installed from its lock file alone,
# into the folder itself (never globally), without running the packages' install scripts. It is
# installed again when the lock file is newer than the last install.
npm_peers=("$here/../harlune_core/tests/fixtures/mcp" "$here/../harlune_core/tests/fixtures/livekit"
           "$here/../harlune_engine/engine/tests/fixtures/app_mcp"
           "$here/../harlune_model/apps/tests/browser"
           "$here/../harlune_apps/site_services/tests/peers"
           "$here/../harlune_apps/qr_cards/tests/peers"
           "$here/../harlune_apps/tests/browser"
           "$here/../harlune_apps/tests/fixtures/mcp"
           "$here/../harlune_core/services/companion/tests/peers"
           "$here/../brenvik_remote_ui/rpc/tests/peers"
           "$here/../brenvik_app/src/cloud/pages/tests/peers"
           "$here/../brenvik_business/tests/peers"
           "$here/../harlune_ui/ui/menu_import/tests/peers")
# The media transport helper the product's media client runs (LiveKit's Node client and its native
# library), installed the same way into its own folder.
npm_peers+=("$here/../platform/media/rtc_helper")
# The installs are independent of one another: they run side by side, and any that fails fails the script.
installs=()
for folder in "${npm_peers[@]}"; do
  stamp="$folder/node_modules/.package-lock.json"
  if [[ ! -f "$stamp" || "$folder/package-lock.json" -nt "$stamp" ]]; then
    echo "deps: npm ci in ${folder#"$here/../"}"
    (cd "$folder" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >/dev/null) &
    installs+=($!)
  fi
done
failed=0
for install in "${installs[@]}"; do
  wait "$install" || failed=1
done
if ((failed)); then
  echo "deps: an npm install failed (its error is above)" >&2
  exit 1
fi
