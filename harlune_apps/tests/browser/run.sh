#!/bin/sh
# Runs the browser tests one file at a time (each drives its own Chromium): the files given, or the app
# server's own. Exits 77, which CTest counts as skipped, only when this machine has no node or no Chromium.
here=$(dirname "$0")
if ! command -v node >/dev/null 2>&1; then
    echo "node is not installed: the browser tests are skipped"
    exit 77
fi
if [ ! -x "${CHROMIUM_PATH:-/usr/bin/chromium}" ]; then
    echo "Chromium is not installed: the browser tests are skipped"
    exit 77
fi
if [ ! -d "$here/node_modules/playwright-core" ]; then
    echo "playwright-core is missing here: run scripts/deps.sh" >&2
    exit 1
fi
[ $# -gt 0 ] || set -- cross_origin.test.mjs xss_sweep.test.mjs
cd "$here" && exec node --test --test-concurrency=1 "$@"
