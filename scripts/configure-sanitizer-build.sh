#!/usr/bin/env bash
# configure-sanitizer-build.sh <build folder> [--engine]
# Configures the sanitizer build that scripts/test.sh --sanitize and
# scripts/fuzz.sh share: clang, ASan+UBSan, the engine with libFuzzer
# coverage and the fuzz targets of fuzz/. Line tables are all the
# sanitizers' reports need; lld and unoptimised test sources keep the cold
# build short. No precompiled headers, so ccache serves any checkout of the
# same sources. With --engine the shell (Qt) and its tests are left out.
set -euo pipefail
cd "$(dirname "$0")/.."
shell=ON
[[ ${2:-} == --engine ]] && shell=OFF
cmake -S . -B "$1" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
  -DGLYPHTIDE_SANITIZE=ON -DGLYPHTIDE_FUZZ=ON -DGLYPHTIDE_BUILD_BENCH=OFF -DGLYPHTIDE_PCH=OFF \
  -DGLYPHTIDE_TEST_CODE_O0=ON -DGLYPHTIDE_BUILD_SHELL=$shell
