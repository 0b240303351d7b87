#!/usr/bin/env bash
# generate_font_smoke.sh <generate_font>
# Draws the two filled pages of "Basic and Extended Characters" with the
# generation tests' page drawer, makes a font of them with the built
# generate_font, and checks the font with ots-sanitize.
set -euo pipefail
tool=$1
cd "$(dirname "$0")/../.."
build=${GLYPHTIDE_TEST_BUILD:-build-test}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The drawer is a test helper: it comes from the test build, which
# scripts/test.sh builds in full afterwards; it and ots-sanitize are test
# dependencies.
bash scripts/install-deps.sh --test
bash scripts/configure-optimised-tests.sh "$build" > /dev/null
cmake --build "$build" --target draw_test_pages > "$work/drawer-build.log" || {
  tail -n 40 "$work/drawer-build.log"
  exit 1
}
mapfile -t pages < <("$build/draw_test_pages" "Basic and Extended Characters" "$work/pages" --dpi 150 --write)
((${#pages[@]} == 2)) || { echo "expected two drawn pages, got ${#pages[@]}"; exit 1; }
"$tool" --template "Basic and Extended Characters" --name "CI Smoke" "$work/font.ttf" "${pages[@]}"
ots-sanitize "$work/font.ttf" "$work/sanitized.ttf"
echo "generate_font wrote a font of $(stat -c %s "$work/font.ttf") bytes from ${#pages[@]} pages; ots-sanitize accepts it"
