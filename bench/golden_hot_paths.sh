#!/usr/bin/env bash
# Usage: golden_hot_paths.sh GOLDEN_OUTPUTS OUT_DIR [INPUT_DIR]
#
# Runs every mode of golden_outputs on fixed inputs and writes one text file
# per mode into OUT_DIR, so that two builds can be compared with
#   diff -r OUT_BEFORE OUT_AFTER
# The inputs are drawn into INPUT_DIR (default OUT_DIR/inputs) unless they
# are there already: the picture fixtures of the decoder tests, PNG files
# of every layout (golden_png_cases.py), pages of the built-in template
# written in DejaVu Sans at 300 and 600 dpi (RGB and grey PNG, JPEG, a
# multi-page TIFF) and the DejaVu Sans cells of compare_with_potrace.py at
# both sizes (PBM and PNG). Needs Debian's python3-pil and python3-numpy.
set -euo pipefail
[[ $# -ge 2 ]] || { sed -n 2,12p "$0"; exit 2; }
golden=$(realpath "$1")
out=$2
inputs=${3:-$out/inputs}
here=$(cd "$(dirname "$0")" && pwd)
tests=$here/../handwriting/tests
python=/usr/bin/python3
mkdir -p "$out" "$inputs"
inputs=$(realpath "$inputs")

if [[ ! -f $inputs/done ]]; then
  mkdir -p "$inputs/pictures" "$inputs/pages" "$inputs/cells"
  "$python" "$tests/data/make_pictures.py" "$inputs/pictures" >/dev/null
  "$python" "$here/golden_png_cases.py" "$inputs/pictures"
  "$golden" template "$inputs/template.xml"
  "$python" "$tests/draw_template_page.py" "$inputs/template.xml" "$inputs/pages/p300" --dpi 300 --write \
    --pages 2 --tiff "$inputs/pages/p300.tif" >/dev/null
  "$python" "$tests/draw_template_page.py" "$inputs/template.xml" "$inputs/pages/p600" --dpi 600 --write \
    --pages 1 --rotate 0.4 >/dev/null
  "$python" - "$inputs/pages" <<'EOF'
import sys
from pathlib import Path
from PIL import Image
folder = Path(sys.argv[1])
for page in sorted(folder.glob("p*-[0-9].png")):
    image = Image.open(page)
    image.convert("L").save(page.with_name(page.stem + "-grey.png"))
    image.save(page.with_name(page.stem + ".jpg"), quality=90)
    image.convert("L").save(page.with_name(page.stem + "-grey.jpg"), quality=90)
EOF
  "$python" - "$here" "$inputs/cells" <<'EOF'
import sys
from pathlib import Path
sys.path.insert(0, sys.argv[1])
import compare_with_potrace
for size in compare_with_potrace.SIZES:
    compare_with_potrace.draw_cells(Path(sys.argv[2]) / size, size)
EOF
  touch "$inputs/done"
fi

"$golden" overlap >"$out/overlap.txt"
"$golden" conversion >"$out/conversion.txt"
"$golden" pictures "$inputs"/pictures/* "$inputs"/pages/*.{png,jpg,tif} >"$out/pictures.txt"
"$golden" trace "$inputs"/cells/*/pbm "$inputs"/cells/*/png >"$out/trace.txt"
"$golden" pages "$inputs"/pages/*.{png,jpg} >"$out/pages.txt"
wc -l "$out"/*.txt
