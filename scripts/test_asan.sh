#!/usr/bin/env bash
# Builds every library and test program with g++, AddressSanitizer and UBSan, assertions on, into
# build-asan/ (unity batches, no benchmarks) and runs every test there. Any sanitizer report fails its test.
# `scripts/test_asan.sh platform harlune_model` builds and runs only those packages' tests, with the programs
# those tests start, in the same folder.
# Slower than scripts/test.sh: run it before an issue is resolved, with `nice -n 10` on a shared machine.
set -euo pipefail
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ASAN_BUILD_DIR:-$root/build-asan}"
jobs="${JOBS:-$(nproc)}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"

packages=("$@")
known="$(sed -n '/^set(BRENVIK_PACKAGES/,/^)/p' "$root/cmake/packages.cmake")"
for package in "${packages[@]}"; do
    if ! [[ "$package" =~ ^[a-z_]+$ ]] || ! grep -qx "[[:space:]]*$package" <<<"$known"; then
        echo "test_asan.sh: no package \"$package\" (see cmake/packages.cmake)" >&2
        exit 2
    fi
done

# The libraries are shared here: linked statically, every test program held its own copy of the libraries
# it uses (about a gigabyte each under the sanitizers, over 50 GB in all). A folder built before that would
# keep its old archives and programs beside the new ones.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^BRENVIK_SHARED_LIBRARIES:BOOL=ON$' "$build/CMakeCache.txt"; then
    echo "test_asan.sh: $build holds a build with static libraries; delete it first" >&2
    exit 2
fi

"$root/scripts/deps.sh"
# -O1 keeps the tests quick under the sanitizers; no -DNDEBUG, so assertions run.
flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Asan \
    -DCMAKE_CXX_FLAGS_ASAN="$flags" -DCMAKE_C_FLAGS_ASAN="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS_ASAN="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS_ASAN="-fsanitize=address,undefined" \
    -DBRENVIK_UNITY_BUILD=ON -DBRENVIK_BUILD_BENCHMARKS=OFF -DBRENVIK_TEST_CXX_FLAGS= \
    -DBRENVIK_SHARED_LIBRARIES=ON >/dev/null
if [ ${#packages[@]} -eq 0 ]; then
    cmake --build "$build" -j "$jobs"
else
    # A package's folder target builds its libraries and programs; the build outputs its tests name (a tool
    # in their environment, a program as their command) may belong to other packages.
    outputs="$(ninja -C "$build" -t targets all | sed 's/: .*//')"
    targets=()
    for package in "${packages[@]}"; do
        targets+=("$package/all")
        while IFS= read -r output; do
            targets+=("$output")
        done < <(find "$build/$package" -name CTestTestfile.cmake -exec grep -ohE "$build/[^\";= ]+" {} + |
                 sed "s|^$build/||" | sort -u | grep -Fx -f <(echo "$outputs") || true)
    done
    cmake --build "$build" -j "$jobs" --target "${targets[@]}"
fi
# Leaks are checked; scripts/asan/lsan.supp may name only leaks inside Qt or other third-party libraries.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/asan/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
if [ ${#packages[@]} -eq 0 ]; then
    cd "$build"
    ctest --output-on-failure -j "$jobs" -LE fuzz
    exit
fi
status=0
for package in "${packages[@]}"; do
    ctest --test-dir "$build/$package" --output-on-failure -j "$jobs" -LE fuzz || status=1
done
exit $status
