#!/usr/bin/env bash
# Installs what is missing, builds (the program, its tests and the fuzz harnesses), and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
# The gate: warnings of the system's own code are errors. Unity batches: the cheaper clean build.
export BRENVIK_UNITY_BUILD="${BRENVIK_UNITY_BUILD:-ON}" BRENVIK_WERROR="${BRENVIK_WERROR:-ON}"
# The benchmarks are never run by the tests (scripts/build.sh builds them), and the tests check behaviour, not
# speed: -O1 compiles the libraries about a fifth faster than the -O2 that scripts/run.sh builds.
export BRENVIK_BUILD_BENCHMARKS="${BRENVIK_BUILD_BENCHMARKS:-OFF}" OPTIMIZE="${OPTIMIZE:--O1}"
# The views as byte code: the C++ Qt writes for them costs build time and differs from run to run, so a clone
# in another folder (CI's) would compile it again.
export BRENVIK_QML_TO_CPP="${BRENVIK_QML_TO_CPP:-OFF}"
# The fuzz build configures beside the main one: configuring takes one core.
"$root/scripts/build_fuzzers.sh" --configure-only >/dev/null &
fuzz_configure=$!
"$root/scripts/build.sh"
wait "$fuzz_configure"
"$root/scripts/build_fuzzers.sh" --build-only >/dev/null
cd "${BUILD_DIR:-$root/build}"
# A fresh build folder has no timings of its own yet: CTest then takes the ones kept with the scripts.
if [ ! -f Testing/Temporary/CTestCostData.txt ]; then
    mkdir -p Testing/Temporary
    { grep -v '^#' "$root/scripts/test_costs.txt"; echo "---"; } >Testing/Temporary/CTestCostData.txt
fi
# Twice as many tests as cores: many of them wait on child processes, sockets and browsers, and the suite must
# hold under that load anyway.
ctest --output-on-failure -j "$((2 * $(nproc)))"
