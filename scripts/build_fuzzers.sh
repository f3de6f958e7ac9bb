#!/usr/bin/env bash
# Builds every libFuzzer harness with clang, AddressSanitizer and UBSan into build-fuzz/.
set -euo pipefail
# ccache may reuse results of files compiled with precompiled headers.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
# Configure every time: new package folders are only picked up by a fresh configure. --configure-only and
# --build-only split the two steps, so scripts/test.sh can configure while the main build configures.
step="${1:-}"
case "$step" in
    "" | --configure-only | --build-only) ;;
    *)
        echo "usage: scripts/build_fuzzers.sh [--configure-only | --build-only]" >&2
        exit 2
        ;;
esac
# Light optimisation with line tables: enough for readable crash reports, quick to build. No precompiled
# headers: clang is handed one by its absolute path, which the compiler cache cannot take as relative, so no
# other clone would ever hit; in batches of 32 files it saves little anyway.
if [ "$step" != --build-only ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DBRENVIK_BUILD_FUZZERS=ON -DBRENVIK_BUILD_BENCHMARKS=OFF >/dev/null
fi
if [ "$step" != --configure-only ]; then
    cmake --build "$build" --target all_fuzzers -j "$(nproc)"
fi
