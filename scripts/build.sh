#!/usr/bin/env bash
# build.sh [--bench]
# Installs what the program builds and runs with, then builds, optimised,
# what a person uses: the program build/shell/glyphtide with its data and
# the headless tools build/tools/generate_font and build/tools/font_roundtrip.
# With --bench it builds the benchmarks and the optimised test programs
# instead, in build-bench/ (for developers measuring speed).
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ${1:-} == --bench ]]; then
  bash scripts/install-deps.sh --test
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DGLYPHTIDE_BUILD_TESTS=ON -DGLYPHTIDE_BUILD_BENCH=ON
  cmake --build build-bench
  echo "Built the benchmarks in build-bench/bench/ and the optimised test programs in build-bench/."
  exit 0
fi
[[ $# -eq 0 ]] || { echo "usage: scripts/build.sh [--bench]" >&2; exit 2; }
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGLYPHTIDE_BUILD_TESTS=OFF -DGLYPHTIDE_BUILD_BENCH=OFF
cmake --build build
cat <<MESSAGE

Built Glyphtide in build/:
  the program    build/shell/glyphtide   (start it with: build/shell/glyphtide)
  the tools      build/tools/generate_font, build/tools/font_roundtrip
Install it for every user with: sudo cmake --install build
MESSAGE
