#!/usr/bin/env bash
# Configures and builds everything into build/.
set -euo pipefail
# ccache may reuse results of files compiled with precompiled headers.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
# ccache takes paths inside the checkout as relative to it, so a clone in another folder (CI's) hits the cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
# Configure every time: new package folders are only picked up by a fresh configure.
# Optimised without debug information by default: a clean build of everything stays quick on two cores.
# BUILD_TYPE=Debug (in another BUILD_DIR) gives a debugging build. OPTIMIZE sets the libraries' level
# (scripts/test.sh builds them lighter); the test programs take BRENVIK_TEST_CXX_FLAGS (cmake/brenvik.cmake).
# Unity batches halve a clean build but make an edit recompile its whole batch: off here, for incremental
# work; scripts/test.sh turns them on (BRENVIK_UNITY_BUILD=ON), and warnings into errors (BRENVIK_WERROR=ON).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
    -DCMAKE_CXX_FLAGS_RELEASE="${OPTIMIZE:--O2} -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="${OPTIMIZE:--O2} -DNDEBUG" \
    -DBRENVIK_UNITY_BUILD="${BRENVIK_UNITY_BUILD:-OFF}" -DBRENVIK_WERROR="${BRENVIK_WERROR:-OFF}" \
    -DBRENVIK_BUILD_BENCHMARKS="${BRENVIK_BUILD_BENCHMARKS:-ON}" -DBRENVIK_QML_TO_CPP="${BRENVIK_QML_TO_CPP:-ON}" \
    >/dev/null
cmake --build "$build" -j "$(nproc)"
