#!/usr/bin/env bash
# Builds every library and test program with g++, AddressSanitizer and UBSan, assertions on, into
# build-asan/ (unity batches, no benchmarks) and runs every test there. Any sanitizer report fails its test.
# Slower than scripts/test.sh: run it before an issue is resolved, with `nice -n 10` on a shared machine.
set -euo pipefail
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ASAN_BUILD_DIR:-$root/build-asan}"
jobs="${JOBS:-$(nproc)}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
"$root/scripts/deps.sh"
# -O1 keeps the tests quick under the sanitizers; no -DNDEBUG, so assertions run.
flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Asan \
    -DCMAKE_CXX_FLAGS_ASAN="$flags" -DCMAKE_C_FLAGS_ASAN="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS_ASAN="-fsanitize=address,undefined" \
    -DBRENVIK_UNITY_BUILD=ON -DBRENVIK_BUILD_BENCHMARKS=OFF -DBRENVIK_TEST_CXX_FLAGS= >/dev/null
cmake --build "$build" -j "$jobs"
# Leaks are checked; scripts/asan/lsan.supp may name only leaks inside Qt or other third-party libraries.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/asan/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
ctest --output-on-failure -j "$jobs" -LE fuzz
