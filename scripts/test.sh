#!/usr/bin/env bash
# Builds Brisk, checks its sources' format and lint, and runs the whole test suite headless,
# then the same suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then a short
# run of each fuzz target when clang is at hand. Usage: scripts/test.sh
#
# Build folders: $BRISK_BUILD_DIR (default build), $BRISK_ASAN_BUILD_DIR (default build-asan) and
# build-fuzz. BRISK_FUZZ_SECONDS sets the fuzz run per target (default 20; 0 skips it).
#
# Nothing of an earlier run decides this one: each build folder is configured afresh (a cache
# left with other options or another generator is dropped; the compiled objects are kept), and
# the fuzz run starts from the seed corpus alone. A compiler cache is used when
# CMAKE_CXX_COMPILER_LAUNCHER is set in the environment.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

build=${BRISK_BUILD_DIR:-build}
cmake --fresh -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISK_WERROR=ON
cmake --build "$build" -j "$jobs"
# Every source keeps its format, and the folders held to .clang-tidy keep its checks.
BRISK_BUILD_DIR="$build" scripts/lint.sh
ctest --test-dir "$build" --output-on-failure -j "$jobs"

# The sanitizer build leaves out the Qt backend (Qt's own libraries are not instrumented; its
# tests run above) and the benchmarks. Any leak, memory error or undefined behaviour fails.
asan=${BRISK_ASAN_BUILD_DIR:-build-asan}
cmake --fresh -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRISK_WERROR=ON \
  -DBRISK_SANITIZE=ON -DBRISK_QT=OFF -DBRISK_BENCH=OFF
cmake --build "$asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$asan" --output-on-failure -j "$jobs"

fuzz_seconds=${BRISK_FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" -gt 0 ] && { command -v clang++ || command -v clang++-14; } >/dev/null; then
  fuzz_corpus=$(mktemp -d "${TMPDIR:-/tmp}/brisk-fuzz-corpus-XXXXXX")
  trap 'rm -rf "$fuzz_corpus"' EXIT
  env -u CXX BRISK_JOBS="$jobs" BRISK_FUZZ_CORPUS="$fuzz_corpus" scripts/fuzz.sh "$fuzz_seconds"
fi
