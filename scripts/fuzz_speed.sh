#!/usr/bin/env bash
# fuzz_speed.sh [-s <seconds>] [-j <jobs>] [<target>...]
# Speed and reach of the fuzz targets of the sanitizer build (build-sanitize/,
# or $GLYPHTIDE_SANITIZE_BUILD; build them first, e.g. with scripts/fuzz.sh).
# Per target (all of fuzz/CMakeLists.txt unless named, "font_import"):
#   seeds      files of its seed corpus
#   start_ms   the run over an empty input: process start and initialisation
#   seed_ms    the slowest seed, run alone (libFuzzer's "Executed ... in")
#   seed_x/s   seeds run per second of their summed times
#   init_cov/ft  libFuzzer's INITED counters after loading the corpus
#   fuzz_x/s   inputs per second over <seconds> (10 unless told) of fuzzing
#              from the corpus, start included
#   fuzz_cov/ft  the counters reached at the end of that run
# Runs <jobs> targets at a time (4 unless told); rows are printed in the
# order of the names. Findings of the fuzzing (crash, timeout, oom) are kept
# in build-sanitize/fuzz/runs/speed/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${GLYPHTIDE_SANITIZE_BUILD:-build-sanitize}
seconds=10 jobs=4
while getopts "s:j:" option; do
  case $option in
    s) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [[ $# -eq 0 ]]; then
  mapfile -t targets < <(sed -n 's/^glyphtide_fuzz_target(\([a-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
else
  targets=("$@")
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/glyphtide-fuzz-speed-XXXXXX")
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# measure <target>: one line of the table into $work/<target>.row
measure() {
  local name=$1 binary=$build/fuzz/fuzz_$1 corpus=$build/fuzz/corpus/$1
  local dir=$work/$name
  mkdir -p "$dir/new"
  if [[ ! -x $binary || ! -d $corpus ]]; then
    echo "$name missing: build $binary and its corpus first" > "$work/$name.row"
    return
  fi
  : > "$dir/empty"
  local t0 t1
  t0=$(date +%s%N)
  "$binary" "$dir/empty" > "$dir/start.log" 2>&1 || true
  t1=$(date +%s%N)
  local start_ms=$(((t1 - t0) / 1000000))
  local seeds
  seeds=$(find "$corpus" -type f | wc -l)
  find "$corpus" -type f -print0 | sort -z | xargs -0 -r "$binary" > "$dir/seeds.log" 2>&1 || true
  read -r seed_max seed_rate < <(awk '/^Executed .* in [0-9]+ ms/ {
      ms = $(NF - 1); sum += ms; n++; if (ms > max) max = ms }
    END { printf "%d %s\n", max, (n == 0 ? "-" : sum == 0 ? ">1000" : sprintf("%.1f", 1000 * n / sum)) }' "$dir/seeds.log")
  "$binary" -runs=0 "$corpus" > "$dir/init.log" 2>&1 || true
  read -r init_cov init_ft < <(awk '/INITED/ { for (i = 1; i < NF; i++) { if ($i == "cov:") c = $(i + 1); if ($i == "ft:") f = $(i + 1) } }
    END { print (c == "" ? "-" : c), (f == "" ? "-" : f) }' "$dir/init.log")
  "$binary" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$dir/" "$dir/new" "$corpus" > "$dir/fuzz.log" 2>&1 || true
  read -r fuzz_rate fuzz_cov fuzz_ft < <(awk '
    /^#[0-9]+/ { for (i = 1; i < NF; i++) { if ($i == "cov:") c = $(i + 1); if ($i == "ft:") f = $(i + 1) } }
    /^stat::average_exec_per_sec:/ { r = $2 }
    END { print (r == "" ? "-" : r), (c == "" ? "-" : c), (f == "" ? "-" : f) }' "$dir/fuzz.log")
  local finding="" kept=$build/fuzz/runs/speed/$name
  for file in "$dir"/crash-* "$dir"/timeout-* "$dir"/oom-* "$dir"/slow-unit-*; do
    [[ -e $file ]] || continue
    mkdir -p "$kept"
    cp "$file" "$kept/"
    [[ $file == */slow-unit-* ]] || finding="  finding: $kept/$(basename "$file")"
  done
  printf "%-22s %5s %8s %8s %8s %8s %8s %8s %8s %8s%s\n" "$name" "$seeds" "$start_ms" "$seed_max" "$seed_rate" \
    "$init_cov" "$init_ft" "$fuzz_rate" "$fuzz_cov" "$fuzz_ft" "$finding" > "$work/$name.row"
}
export -f measure
export build work seconds

printf "%-22s %5s %8s %8s %8s %8s %8s %8s %8s %8s\n" target seeds start_ms seed_ms seed_x/s init_cov init_ft \
  fuzz_x/s fuzz_cov fuzz_ft
printf "%s\n" "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'measure "$1"' _ {}
for name in "${targets[@]}"; do cat "$work/$name.row"; done
