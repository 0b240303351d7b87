#!/usr/bin/env bash
# configure-optimised-tests.sh <build folder>
# Configures the test programs with the flags of the user's build, so the
# engine, shell and tools compile to the same objects as in build/ (ccache
# serves them). The tests' own sources compile unoptimised (they run little
# code of their own) and in batches of one folder (cmake/Unity.cmake). A folder that holds a sanitizer build (which once lived
# in build-test/) is configured afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
if [[ -f $build/CMakeCache.txt ]] && grep -q '^GLYPHTIDE_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt"; then
  echo "$build/ holds a sanitizer build: configuring it afresh"
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGLYPHTIDE_BUILD_TESTS=ON -DGLYPHTIDE_BUILD_BENCH=OFF -DGLYPHTIDE_TEST_CODE_O0=ON \
  -DGLYPHTIDE_UNITY_TESTS=ON
