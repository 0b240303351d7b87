#!/usr/bin/env bash
# fuzz.sh [<target> [<seconds>]]
# Builds the fuzz targets and their seed corpora in the sanitizer build of
# the tests (build-sanitize/, or $GLYPHTIDE_SANITIZE_BUILD). With a target name
# ("name_table", see fuzz/CMakeLists.txt) it then fuzzes that target for the
# given seconds (600 unless told), keeping new inputs and findings in
# build-sanitize/fuzz/runs/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${GLYPHTIDE_SANITIZE_BUILD:-build-sanitize}
bash scripts/configure-sanitizer-build.sh "$build" > /dev/null
cmake --build "$build" --target fuzz
[[ $# -ge 1 ]] || exit 0
target=$1 seconds=${2:-600}
runs=$build/fuzz/runs/$1
mkdir -p "$runs/corpus"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
  -artifact_prefix="$runs/" "$runs/corpus" "$build/fuzz/corpus/$target"
