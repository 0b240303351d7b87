#!/usr/bin/env bash
# test.sh [--sanitize | --sanitize-engine]
# Builds every test program and runs them all through CTest.
# By default the tests build in build-test/ with the flags of the user's
# build (scripts/build.sh): the engine's objects are the ones build/ made,
# served by ccache, and every source compiles without precompiled headers.
# With --sanitize they build with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-sanitize/, each test source alone,
# together with the fuzz targets, whose short passes then run as tests too.
# --sanitize-engine does the same without the shell (Qt) and its tests, as
# CI runs it.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-optimised}
case $mode in
  optimised) build=${GLYPHTIDE_TEST_BUILD:-build-test} ;;
  --sanitize | --sanitize-engine) build=${GLYPHTIDE_SANITIZE_BUILD:-build-sanitize} ;;
  *) echo "usage: scripts/test.sh [--sanitize | --sanitize-engine]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh --test
case $mode in
  optimised) bash scripts/configure-optimised-tests.sh "$build" ;;
  --sanitize) bash scripts/configure-sanitizer-build.sh "$build" ;;
  --sanitize-engine) bash scripts/configure-sanitizer-build.sh "$build" --engine ;;
esac
if [[ $mode != optimised ]]; then
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fi
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
