#!/usr/bin/env bash
# Builds the engine, its tests and the fuzz targets with clang,
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs every test
# program and a short pass of every fuzz target through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${GLYPHTIDE_TEST_BUILD:-build-test}
bash scripts/configure-test-build.sh "$build"
cmake --build "$build"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
