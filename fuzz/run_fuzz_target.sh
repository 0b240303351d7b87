#!/usr/bin/env bash
# run_fuzz_target.sh <target> <corpus folder> <seconds>
# Runs a fuzz target over its seed corpus, then fuzzes for the given time.
# New inputs go to a temporary folder, so the corpus stays as the build
# made it; a crashing input is kept in the temporary folder and shown.
set -uo pipefail
target=$1 corpus=$2 seconds=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/glyphtide-fuzz-XXXXXX")
mkdir -p "$work/new"
trap 'rm -rf "$work"' EXIT
if [[ -z $(ls -A "$corpus" 2>/dev/null) ]]; then
  echo "no input in the seed corpus $corpus: a replay must run at least one" >&2
  exit 1
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
  -artifact_prefix="$work/" "$work/new" "$corpus" 2>&1 | tail -n 40
rc=${PIPESTATUS[0]}
for crash in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
  [[ -e $crash ]] || continue
  echo "finding: $(basename "$crash"), $(stat -c %s "$crash") bytes:"
  od -A x -t x1z -v "$crash" | head -n 32
done
exit "$rc"
