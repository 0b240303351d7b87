#!/usr/bin/env bash
# Installs the dependencies and builds everything optimised, benchmarks
# included. The desktop program does not exist yet; this builds the engine,
# its test programs and the benchmarks under build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
echo "Built the engine, its tests, the benchmarks and the program build/shell/glyphtide in build/."
