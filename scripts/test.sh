#!/usr/bin/env bash
# Installs what is missing, builds (the program, its tests and the fuzz harnesses), and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
# The gate: warnings of the system's own code are errors. Unity batches: the cheaper clean build.
export BRENVIK_UNITY_BUILD="${BRENVIK_UNITY_BUILD:-ON}" BRENVIK_WERROR="${BRENVIK_WERROR:-ON}"
"$root/scripts/build.sh"
"$root/scripts/build_fuzzers.sh" >/dev/null
cd "${BUILD_DIR:-$root/build}"
ctest --output-on-failure -j "$(nproc)"
