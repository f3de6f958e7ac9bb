#!/usr/bin/env bash
# Installs what is missing, builds (the program, its tests and the fuzz harnesses), and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
"$root/scripts/build_fuzzers.sh" >/dev/null
cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure -j "$(nproc)"
