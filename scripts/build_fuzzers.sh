#!/usr/bin/env bash
# Builds every libFuzzer harness with clang, AddressSanitizer and UBSan into build-fuzz/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
# Configure every time: new package folders are only picked up by a fresh configure.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRENVIK_BUILD_FUZZERS=ON -DBRENVIK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target all_fuzzers -j "$(nproc)"
